// The encoding functions of folder scripts over the text encoder and the SHA-1 digest.
#include "script/crypto/QvCipherFuncs.h"

#include <cstdint>

#include "rtl/CFormat.h"
#include "rtl/CScan.h"
#include "script/crypto/QvCipher.h"
#include "script/crypto/Sha1.h"
#include "script/functions/FuncArgs.h"

namespace {

const int kMaxHexWidth = 255;  // a width beyond it would only make a huge text of blanks or zeros

}  // namespace

AnsiString TQvCipherFuncs::QvFuncEncode(TStringList* args) { return "No Support!"; }

AnsiString TQvCipherFuncs::QvFuncDecode(TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    CQvCipher cipher;
    // The string form of the decoder reads the key, so line breaks within its Base64 do no harm. A
    // key that decodes to nothing leaves the cipher unkeyed and the result empty.
    return CQvCipher::Decode(cipher.decode_bs64(args->Strings(0)), args->Strings(1));
}

AnsiString TQvCipherFuncs::QvFuncDigest(TStringList* args) {
    if (ArgCount(args) < 1) return AnsiString();
    const AnsiString& text = args->Strings(0);
    unsigned char digest[kSha1DigestLength];
    if (!SHA1(text.data(), static_cast<uint32_t>(text.Length()), digest)) return AnsiString();
    return CQvCipher::encode_hex(reinterpret_cast<const char*>(digest), kSha1DigestLength);
}

AnsiString TQvCipherFuncs::QvFuncCombine(TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    CQvCipher cipher;
    // Merging works on the decoded bytes, which may have any value, so the result goes back to
    // Base64 to remain plain text.
    return cipher.encode_bs64(
        CQvCipher::Combine(cipher.decode_bs64(args->Strings(0)), cipher.decode_bs64(args->Strings(1))));
}

AnsiString TQvCipherFuncs::QvFuncCombineKey(TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    CQvCipher cipher;
    // Unlike combine, one argument that decodes to nothing empties the whole result, since
    // CombineKey needs both texts.
    return cipher.encode_bs64(
        CQvCipher::CombineKey(cipher.decode_bs64(args->Strings(0)), cipher.decode_bs64(args->Strings(1))));
}

AnsiString TQvCipherFuncs::QvFuncEncodeBs64(TStringList* args) {
    return ArgCount(args) < 1 ? AnsiString() : CQvCipher().encode_bs64(args->Strings(0));
}

AnsiString TQvCipherFuncs::QvFuncDecodeBs64(TStringList* args) {
    return ArgCount(args) < 1 ? AnsiString() : CQvCipher().decode_bs64(args->Strings(0));
}

// This goes through the buffer form of the decoder: CR and LF are not skipped as in decodebs64 but
// count as zero-valued characters, so Base64 broken into lines converts differently here.
AnsiString TQvCipherFuncs::QvFuncBs642Hex(TStringList* args) { return CQvCipher().bs642hex(ArgStr(args, 0)); }

AnsiString TQvCipherFuncs::QvFuncHex2Bs64(TStringList* args) { return CQvCipher().hex2bs64(ArgStr(args, 0)); }

AnsiString TQvCipherFuncs::QvFuncHex2Bin(TStringList* args) { return CQvCipher::hex2bin(ArgStr(args, 0)); }

AnsiString TQvCipherFuncs::QvFuncHex2Dec(TStringList* args) {
    uint32_t bits;
    if (!CScanHex32At(ArgStr(args, 0).c_str(), bits)) return AnsiString();
    // The cast makes the top bit the sign: "FFFFFFFF" gives -1, "7FFFFFFF" gives 2147483647.
    return CFormat("%i", static_cast<int32_t>(bits));
}

AnsiString TQvCipherFuncs::QvFuncDec2Hex(TStringList* args) {
    uint32_t bits, widthBits;
    if (!CScanInt32(ArgStr(args, 0).c_str(), bits)) return AnsiString();
    // A missing or unreadable width is no error; the number is then written without padding, 10 as
    // "A" and -1 as "FFFFFFFF".
    if (ArgCount(args) < 2 || !CScanInt32(args->Strings(1).c_str(), widthBits)) return CFormat("%0X", bits);
    int width = static_cast<int32_t>(widthBits);
    if (width > kMaxHexWidth) width = kMaxHexWidth;
    if (width < -kMaxHexWidth) width = -kMaxHexWidth;
    // The width is a minimum and cuts nothing off. 255 with width 4 gives "00FF"; with -4 the
    // minus means left alignment, which overrides the zero flag, and gives "FF" and two blanks.
    return CFormat("%0*X", width, bits);
}
