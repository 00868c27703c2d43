// COxrValue: one typed column value of a table, kept in its key form (bytes whose unsigned byte order is
// the order of the values), with the display text it was read from. COxrValueList: one record's values in
// column order. The same key bytes serve as index keys, as values inside record bodies and as bounds of
// index ranges.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/List.h"

// Column type code, a plain int: 1 int, 2 unsigned, 3 string, 4 real, 5 keyword; anything else is no type.
typedef int OxrValueType;
enum : OxrValueType {
    OxrTypeNone = 0,
    OxrTypeInt = 1,
    OxrTypeUnsigned = 2,
    OxrTypeString = 3,
    OxrTypeReal = 4,
    OxrTypeKeyword = 5,
};

// Strings and keyword lists: values held as NUL-terminated texts and indexed through the dictionary.
inline bool OxrIsTextType(OxrValueType t) { return t == OxrTypeString || t == OxrTypeKeyword; }
// Int, unsigned and real: values held in a fixed-width key form and indexed by value.
inline bool OxrIsNumericType(OxrValueType t) { return t == OxrTypeInt || t == OxrTypeUnsigned || t == OxrTypeReal; }

class COxrValueList;

class COxrValue {
public:
    // Length of the real key form, and of the int and unsigned key forms.
    static constexpr int RealSize = 6;
    static constexpr int IntSize = 4;

    // An empty string value, null flag set.
    COxrValue();
    // An empty value of the type, null flag set: numbers hold the error marker, strings and keywords the
    // empty string; no type gives the 4-byte error marker.
    explicit COxrValue(OxrValueType type);
    // An unsigned value of v (stored as it is, 0xFFFFFFFF included), null flag clear.
    explicit COxrValue(uint32_t v);
    // A string value holding a copy of text (null gives the empty string), null flag clear.
    explicit COxrValue(const char* text);
    COxrValue(const COxrValue& other);
    COxrValue& operator=(const COxrValue& other);
    ~COxrValue() = default;

    // Sets the type, then reads text as below.
    void FromDisp(OxrValueType type, const char* text);
    void FromDisp(OxrValueType type, const AnsiString& text) { FromDisp(type, text.c_str()); }
    // Replaces the contents by the value of text read by the value's type (clears the null flag). Numbers
    // keep a copy of text as display text, also when unreadable (then they hold the error marker).
    void FromDisp(const char* text);
    void FromDisp(const AnsiString& text) { FromDisp(text.c_str()); }
    // The text to show: empty for a number holding the error marker, else the display text when there is
    // one, else the value formatted by type ("#ERROR#" for no type).
    AnsiString ToDisp() const;
    // Appends ToDisp's text to out: a fetch that writes every value of every row makes no text of its own.
    void AppendDisp(std::string& out) const;
    // The most bytes WriteDisp writes.
    size_t DispBound() const {
        if (hasDisp_) return disp_.str().size();
        if (OxrIsTextType(type_)) return size_ > 0 ? static_cast<size_t>(size_) : 0;
        return NumberBound;
    }
    // Writes ToDisp's text at out, which has room for DispBound() bytes, and answers its end: a row's values
    // go one after the other into one buffer sized once, with no growth check per value.
    char* WriteDisp(char* out) const;
    // Reads the value's body form at p by the value's type (which the caller has set) and returns the number
    // of bytes used. Requires: p holds a complete body form (strings end in a NUL).
    int FromMem(const unsigned char* p);
    int FromMem(const char* p) { return FromMem(reinterpret_cast<const unsigned char*>(p)); }
    // As FromMem, for a caller that knows the length of a string's or keyword list's text (without its
    // NUL, which must follow); textLen -1 when it does not.
    // Numbers and texts of known length are read in line: a fetch reads every value of every row.
    int FromMem(const unsigned char* p, int textLen) {
        switch (type_) {
        case OxrTypeInt:
        case OxrTypeUnsigned:
            null_ = false;
            ClearDisp();
            SetBytes(p, IntSize);
            return IntSize;
        case OxrTypeString:
        case OxrTypeKeyword:
            if (textLen < 0) break;
            null_ = false;
            ClearDisp();
            SetBytes(p, textLen + 1);
            textWhole_ = true;
            return textLen + 1;
        default: break;
        }
        return FromMemOther(p, textLen);
    }
    // The value's whole state (type, null flag, key form, display text) as bytes, and the value taken back
    // from such bytes (returns the bytes read): a value handed to another thread without sharing an
    // object. The store of a value filled again and again is kept.
    size_t ImageSize() const;
    unsigned char* WriteImage(unsigned char* p) const;  // writes ImageSize() bytes at p; returns their end
    size_t FromImage(const unsigned char* p);

    // Make the value an unsigned number v, or a string of the n bytes at text (a NUL is added), with the
    // null flag clear and no display text; the store is kept, for values filled again and again.
    void SetUnsigned(uint32_t v);
    void SetString(const char* text, int n);

    // Decoded key forms. GetInt/GetUnsigned need a 4-byte key form (0 otherwise).
    int32_t GetInt() const;
    uint32_t GetUnsigned() const;
    AnsiString GetString() const;
    // NaN for the error marker.
    double GetReal() const;

    // True for a number holding the error marker.
    bool IsNaN() const;
    // True for an unset value, no type, an empty string or keyword, and a number without a readable text.
    bool IsNull() const;
    // Frees the contents: size 0, null flag set, type kept.
    void Clear();
    // A new copy; the caller owns it.
    COxrValue* Clone() const { return new COxrValue(*this); }

    // <0, 0 or >0: this value against other (texts, keyword lists, numbers, then key bytes).
    int Compare(const COxrValue& other) const;
    // As Compare, in the SE order (half-width katakana before double-byte characters) and without the
    // numeric rules; for tables whose compare-mode flag is set.
    int CompareSE(const COxrValue& other) const;
    // True when this string, or one keyword of this keyword list, matches pattern's text as a LIKE pattern.
    bool LikeCompare(const COxrValue& pattern) const;
    // For a keyword value: appends a new string value for each distinct keyword not already in list (equal by
    // Compare). The list owns what is appended.
    void GetKeywordList(COxrValueList* list) const;
    // Adds delta to the big-endian number in key bytes first..last (carrying toward first, a carry out of
    // byte first is dropped). Indexes outside the key form change nothing.
    void Increment(int first, int last, int delta);

    OxrValueType GetType() const { return type_; }
    // Length of the key form in bytes.
    int GetSize() const { return size_; }
    // The key form (GetSize() bytes; a string's ends with its NUL).
    const unsigned char* GetData() const { return Data(); }
    bool HasDispText() const { return hasDisp_; }

    // The literal prefix of a LIKE pattern: the text before the first unescaped '%', escapes removed.
    static AnsiString LikeKeyValue(const char* pattern);
    static AnsiString LikeKeyValue(const AnsiString& pattern) { return LikeKeyValue(pattern.c_str()); }
    // True for a Shift_JIS lead byte (0x81-0x9F, 0xE0-0xFC).
    static bool IsLeadByte(unsigned char c);
    // Byte n of text: 0 single-byte character, 1 lead byte, 2 trail byte (scanning from byte 0); 0 for n < 0.
    static int MultiByteType(const char* text, int n);
    // True for a table file name on the remote record server (beginning "//").
    static bool IsRemoteFile(const char* name);
    static bool IsRemoteFile(const AnsiString& name) { return IsRemoteFile(name.c_str()); }

private:
    static constexpr int InlineSize = 8;
    // Room for any number's text ("%d", "%u", "%lg") and for the error text.
    static constexpr size_t NumberBound = 24;

    unsigned char* Data() { return heap_ ? heap_.get() : inline_; }
    const unsigned char* Data() const { return heap_ ? heap_.get() : inline_; }
    // Makes room for n key bytes (inline up to 8, an exact allocation beyond). Defined here: every fill of
    // a value goes through it, a fetch's for every value of every row.
    unsigned char* Allocate(int n) {
        if (n > InlineSize) {
            // A value read again and again (a fetch reusing its values) keeps a store that is large enough.
            if (!heap_ || heapSize_ < n) {
                heap_.reset(new unsigned char[static_cast<size_t>(n)]);
                heapSize_ = n;
            }
        } else if (heap_ && heapSize_ >= InlineSize) {
            // The store stays for the next long value; a short one reads as it would inline.
            std::memset(heap_.get(), 0, InlineSize);
        } else {
            heap_.reset();
            std::memset(inline_, 0, sizeof inline_);
        }
        size_ = n;
        textWhole_ = false;
        return Data();
    }
    // p may point into this value's own store (self-copies are excluded by the callers).
    void SetBytes(const void* p, int n) { CopyBytes(Allocate(n), p, n); }
    // Copies n bytes. Key forms are mostly a few bytes: two overlapping fixed-size moves beat a call of
    // memcpy.
    static void CopyBytes(unsigned char* d, const void* p, int n) {
        const auto* from = static_cast<const unsigned char*>(p);
        if (n >= 8 && n <= 16) {
            std::memcpy(d, from, 8);
            std::memcpy(d + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(d, from, 4);
            std::memcpy(d + n - 4, from + n - 4, 4);
        } else if (n > 0) {
            std::memcpy(d, from, static_cast<size_t>(n));
        }
    }
    // FromMem for the other types, and for texts of unknown length.
    int FromMemOther(const unsigned char* p, int textLen);
    void SetText(const char* text);
    void SetErrorMarker(int n);
    // Sets the display text to a copy of text (null: empty).
    void SetDisp(const char* text);
    void ClearDisp() {
        hasDisp_ = false;
        if (!disp_.IsEmpty()) disp_ = AnsiString();
    }
    bool IsNumeric() const;
    bool HoldsErrorMarker() const;
    int CompareBytes(const COxrValue& other) const;
    const char* Text() const;

    unsigned char inline_[InlineSize] = {};
    bool null_ = true;
    // The text ends at the key form's last byte, its only NUL: its length is size_ - 1 without a scan.
    // Set where the text was read to its NUL; every other fill clears it (Allocate).
    bool textWhole_ = false;
    std::unique_ptr<unsigned char[]> heap_;
    int heapSize_ = 0;  // bytes of heap_
    int size_ = 0;
    bool hasDisp_ = false;
    AnsiString disp_;
    OxrValueType type_ = OxrTypeString;
};

// A record's values in column order; owns them.
class COxrValueList : public TList {
public:
    COxrValueList() = default;
    ~COxrValueList() override { ClearObj(); }

    // Item i, or null when i is out of range.
    COxrValue* Get(int i) const { return i >= 0 && i < Count() ? static_cast<COxrValue*>(Items(i)) : nullptr; }
    // The highest index whose item compares equal to value (value.Compare(item) == 0), else -1.
    int IndexOf(const COxrValue& value) const;
    // A new list of copies; the caller owns it.
    COxrValueList* Clone() const;
    // Deletes every value (last first) and empties the list.
    void ClearObj();
    // Deletes this list's values and takes over other's (other is left empty).
    void TakeFrom(COxrValueList& other);
    // Exchanges the values of the two lists.
    void Swap(COxrValueList& other) { RawItems().swap(other.RawItems()); }
    // Every value's image (COxrValue::WriteImage) after their count, and the list made again from such
    // bytes: the values it holds are filled in place (extra ones deleted, missing ones added). Returns the
    // bytes read.
    void AppendImage(std::vector<unsigned char>& out) const;
    size_t FromImage(const unsigned char* p);
    // The display texts of all values as the system's comma text (quoted only where needed).
    AnsiString GetCommaText() const;
};
