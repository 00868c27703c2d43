#!/usr/bin/env python3
"""Copies the source tree for the fuzz build with its narrow literals in CP932, as GCC's -fexec-charset=CP932
gives them to the program; clang knows no execution charset but UTF-8.

Every narrow string or character literal of the C and C++ sources has its non-ASCII characters replaced by
three-digit octal escapes of their CP932 bytes (glibc's iconv, the converter GCC uses), so a following digit
is never taken into the escape and a second byte 0x5C never escapes what follows it. Comments, u8, u, U and
L literals and every other file are copied unchanged; line numbers stay as they were. Files whose copy would
not change are left alone, so a build of the copy recompiles only what changed. Files of the copy whose
source is gone are removed.

    fuzz/cp932_tree.py SOURCE_DIR COPY_DIR
"""
import os
import subprocess
import sys

SOURCE_SUFFIXES = ('.cpp', '.h', '.c', '.hpp', '.cxx', '.inc')
SKIP_DIRS = {'.git', 'build'}
MARKER = '.cp932-literals'


class Converter:
    def __init__(self):
        self.cache = {}

    def encode(self, chars):
        """CP932 bytes of each character, through iconv; a character CP932 lacks stops the copy (GCC refuses it too)."""
        missing = sorted({c for c in chars if c not in self.cache})
        if missing:
            out = subprocess.run(['iconv', '-c', '-f', 'UTF-8', '-t', 'CP932'], input='\n'.join(missing).encode(),
                                 capture_output=True, check=True).stdout.split(b'\n')
            if len(out) != len(missing):
                raise SystemExit('iconv gave %d lines for %d characters' % (len(out), len(missing)))
            for c, b in zip(missing, out):
                if not b:
                    raise SystemExit('no CP932 form for U+%04X' % ord(c))
                self.cache[c] = b
        return b''.join(self.cache[c] for c in chars)

    def literal_body(self, body):
        """The text between the quotes of a narrow literal, its non-ASCII characters as octal escapes."""
        out = []
        i = 0
        while i < len(body):
            c = body[i]
            if c == '\\' and i + 1 < len(body):
                out.append(body[i:i + 2])
                i += 2
            elif ord(c) >= 0x80:
                j = i
                while j < len(body) and ord(body[j]) >= 0x80:
                    j += 1
                out.append(''.join('\\%03o' % b for b in self.encode(body[i:j])))
                i = j
            else:
                out.append(c)
                i += 1
        return ''.join(out)

    def convert(self, text):
        out = []
        i = 0
        n = len(text)
        while i < n:
            c = text[i]
            if text.startswith('//', i):
                j = text.find('\n', i)
                j = n if j < 0 else j
                out.append(text[i:j])
                i = j
            elif text.startswith('/*', i):
                j = text.find('*/', i + 2)
                j = n if j < 0 else j + 2
                out.append(text[i:j])
                i = j
            elif c.isdigit() or (c == '.' and i + 1 < n and text[i + 1].isdigit()):
                # A number, with its digit separators (1'000) and exponent signs.
                j = i + 1
                while j < n and (text[j].isalnum() or text[j] in "_.'" or
                                 (text[j] in '+-' and text[j - 1] in 'eEpP')):
                    j += 1
                out.append(text[i:j])
                i = j
            elif c.isalpha() or c == '_':
                j = i + 1
                while j < n and (text[j].isalnum() or text[j] == '_'):
                    j += 1
                word = text[i:j]
                if j < n and text[j] == '"' and word in ('R', 'u8R', 'uR', 'UR', 'LR'):
                    i = self.raw(text, i, j, word, out)
                elif j < n and text[j] in '"\'' and word in ('u8', 'u', 'U', 'L'):
                    end = self.quoted_end(text, j)
                    out.append(text[i:end])
                    i = end
                else:
                    out.append(word)
                    i = j
            elif c in '"\'':
                end = self.quoted_end(text, i)
                if text[end - 1] == c and end - i >= 2:
                    out.append(c + self.literal_body(text[i + 1:end - 1]) + c)
                else:  # not a literal (an apostrophe in a #error line): left as it is
                    out.append(text[i:end])
                i = end
            else:
                out.append(c)
                i += 1
        return ''.join(out)

    @staticmethod
    def quoted_end(text, start):
        """The index after the literal opened at start, or the end of its line when it is not closed there."""
        quote = text[start]
        i = start + 1
        while i < len(text):
            c = text[i]
            if c == '\\':
                i += 2
                continue
            if c == quote:
                return i + 1
            if c == '\n':
                return i
            i += 1
        return len(text)

    def raw(self, text, start, quote, word, out):
        """A raw literal: a narrow one with non-ASCII text becomes an ordinary literal of escapes."""
        open_paren = text.find('(', quote)
        delim = text[quote + 1:open_paren]
        close = text.find(')' + delim + '"', open_paren)
        if open_paren < 0 or close < 0:
            out.append(text[start:quote])
            return quote
        end = close + len(delim) + 2
        body = text[open_paren + 1:close]
        if word != 'R' or all(ord(ch) < 0x80 for ch in body):
            out.append(text[start:end])
            return end
        # Each line of the body becomes one literal on its own line, so the line numbers stay.
        pieces = []
        for line in body.split('\n'):
            escaped = ''.join(ch if ord(ch) < 0x80 and ch not in '\\"\t' else
                              ('\\\\' if ch == '\\' else '\\"' if ch == '"' else '\\t' if ch == '\t' else ch)
                              for ch in line)
            pieces.append('"' + self.literal_body(escaped) + '"')
        out.append(' "\\n"\n'.join(pieces))
        return end


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    source, copy = (os.path.abspath(p) for p in sys.argv[1:])
    converter = Converter()
    wanted = set()
    changed = 0
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not (root == source and d in SKIP_DIRS) and os.path.join(root, d) != copy]
        for name in files:
            src = os.path.join(root, name)
            rel = os.path.relpath(src, source)
            dst = os.path.join(copy, rel)
            wanted.add(rel)
            with open(src, 'rb') as f:
                data = f.read()
            if name.endswith(SOURCE_SUFFIXES) and any(b >= 0x80 for b in data):
                data = converter.convert(data.decode('utf-8')).encode('utf-8')
            try:
                with open(dst, 'rb') as f:
                    if f.read() == data:
                        continue
            except FileNotFoundError:
                os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst + '.tmp', 'wb') as f:
                f.write(data)
            os.chmod(dst + '.tmp', os.stat(src).st_mode & 0o777)
            os.replace(dst + '.tmp', dst)
            changed += 1
    for root, dirs, files in os.walk(copy):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), copy)
            if rel != MARKER and rel not in wanted and not rel.startswith(('build' + os.sep, '.git' + os.sep)):
                os.remove(os.path.join(root, name))
    with open(os.path.join(copy, MARKER), 'w') as f:
        f.write('Narrow literals of this copy are CP932 escapes, made by fuzz/cp932_tree.py\n')
    print('%s: %d files written' % (copy, changed))


if __name__ == '__main__':
    main()
