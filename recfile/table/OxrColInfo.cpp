// COxrColInfo: column definition records and their comma-text forms.
#include "recfile/table/OxrColInfo.h"

#include <cstdio>
#include <cstring>

#include "recfile/values/CommaText.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxrHeaderRecord.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"

namespace {

// Item i of a list, empty when the list is shorter.
AnsiString Item(const TStringList& list, int i) { return i < list.Count() ? list[i] : AnsiString(); }

// A missing or blank item and one that StrToIntDef rejects all give def.
int ItemInt(const TStringList& list, int i, int def) {
    AnsiString s = Item(list, i).Trim();
    return s.IsEmpty() ? def : StrToIntDef(s, def);
}

unsigned ItemUnsigned(const TStringList& list, int i) {
    AnsiString s = Item(list, i).Trim();
    unsigned v = 0;
    char tail = 0;
    // The extra %c detects trailing characters: "14" converts one field and is accepted, "14x"
    // converts two and gives 0. Trimming beforehand keeps a trailing blank from counting as such a
    // character.
    if (std::sscanf(s.c_str(), "%u%c", &v, &tail) != 1) return 0;
    return v;
}

}  // namespace

COxrColInfo::COxrColInfo() : PairBuf(64) {}

unsigned COxrColInfo::DefKind() const { return Flags & oxr::kFlagDefMask; }

// The order and widths of the fields are the stored format, and Read takes them back in the same
// sequence, so a change here needs the same change there.
void COxrColInfo::ToRecord(COxrBuffer& rec, unsigned key) const {
    oxr::BeginHeaderRecord(rec, key);
    // The length + 1 includes the terminating NUL, which is how Read finds the end of the text;
    // without it the following number would be taken as part of the name.
    rec.Add(Name.c_str(), Name.Length() + 1);
    // The casts select the 4-byte append; a plain int would match the 2-byte and 4-byte overloads
    // equally well and not compile.
    rec.Add(static_cast<unsigned>(KeyLen));
    rec.Add(static_cast<unsigned>(Type));
    rec.Add(static_cast<unsigned>(IdxNo));
    rec.Add(Flags);
    rec.Add(DefText.c_str(), DefText.Length() + 1);
    rec.Add(SecondText.c_str(), SecondText.Length() + 1);
    rec.Add(static_cast<unsigned>(Pairs.size()));
    for (int p : Pairs) rec.Add(static_cast<unsigned>(p));
}

bool COxrColInfo::Write(COrvex& file, unsigned key) {
    COxrBuffer rec(256);
    ToRecord(rec, key);
    return oxr::WriteHeaderRecord(file, rec);
}

bool COxrColInfo::Read(COrvex& file, unsigned key) {
    COxrBuffer rec(oxr::kHeaderRecMax);
    if (!oxr::ReadHeaderRecord(file, key, rec)) return false;
    char* name = nullptr;
    int keyLen = 0, type = 0, idxNo = 0;
    if (!rec.Get(&name)) return false;
    AnsiString readName(name);
    // The leading fields go into locals first, so a record cut off before the end of the index
    // number returns false with this object unchanged.
    if (!rec.Get(&keyLen) || !rec.Get(&type) || !rec.Get(&idxNo)) return false;
    Name = readName;
    KeyLen = keyLen;
    Type = type;
    IdxNo = idxNo;
    // The rest may be missing in records of older writers.
    int flags = 0, count = 0;
    char* text = nullptr;
    // From here on a failed Get supplies a default instead of failing the read, and the old values
    // are overwritten either way. A record ending right after the index number gives flags 0, two
    // empty texts and no pairs.
    Flags = rec.Get(&flags) ? static_cast<unsigned>(flags) : 0;
    DefText = rec.Get(&text) ? AnsiString(text) : AnsiString();
    SecondText = rec.Get(&text) ? AnsiString(text) : AnsiString();
    Pairs.clear();
    if (rec.Get(&count)) {
        int entry = 0;
        // The stored count is only an upper bound: the loop also ends when the record runs out or
        // at the first entry below 1. A count of 5 followed by two whole entries yields two pairs,
        // and a negative count yields none.
        for (int i = 0; i < count && rec.Get(&entry) && entry >= 1; ++i) Pairs.push_back(entry);
    }
    return true;
}

// SetCommaText picks the items by position, so their order must stay the same in both. The pairs
// fit in one item because they carry their own '!' separator.
AnsiString COxrColInfo::GetCommaText() const {
    TStringList items;
    items.Add(Name);
    items.Add(CFormat("%i", KeyLen));
    items.Add(CFormat("%i", Type));
    items.Add(CFormat("%i", IdxNo));
    items.Add(CFormat("%u", Flags));
    items.Add(DefText);
    items.Add(SecondText);
    items.Add(IndexPair2Str());
    return List2CommaText(items);
}

// Replaces only the eight listed fields; StrCache and PairBuf keep what they held.
void COxrColInfo::SetCommaText(const AnsiString& text) {
    TStringList items;
    CommaText2List(text, items);
    Name = Item(items, 0);
    KeyLen = ItemInt(items, 1, 20);
    Type = ItemInt(items, 2, 3);
    IdxNo = ItemInt(items, 3, 0);
    Flags = ItemUnsigned(items, 4);
    DefText = Item(items, 5);
    SecondText = Item(items, 6);
    Str2IndexPair(Item(items, 7));
}

AnsiString COxrColInfo::CompoInfo(unsigned flags, const AnsiString& defText, const AnsiString& secondText) {
    TStringList items;
    items.Add(CFormat("%u", flags));
    items.Add(defText);
    items.Add(secondText);
    return List2CommaText(items);
}

void COxrColInfo::DecompoInfo(const AnsiString& text, unsigned& flags, AnsiString& defText,
                              AnsiString& secondText) {
    // The text is split completely before any output is assigned, so defText or secondText may be
    // the same string as text.
    TStringList items;
    CommaText2List(text, items);
    flags = ItemUnsigned(items, 0);
    defText = Item(items, 1);
    secondText = Item(items, 2);
}

AnsiString COxrColInfo::CompoPairInfo(const std::vector<int>& pairs) {
    AnsiString text;
    for (int p : pairs) text.cat_sprintf("%i!", p);
    return text;
}

void COxrColInfo::DecompoPairInfo(const AnsiString& text, std::vector<int>& pairs) {
    pairs.clear();
    const char* s = text.c_str();
    // Only pieces closed by '!' count; the remainder after the last one is ignored.
    for (const char* bang = std::strchr(s, '!'); bang; s = bang + 1, bang = std::strchr(s, '!')) {
        // An empty piece reads as 0 and ends the list like any entry below 1: "3!5!7" gives 3 and
        // 5, while "3!!5!" gives only 3.
        int entry = StrToIntDef(AnsiString(s, static_cast<int>(bang - s)).Trim(), 0);
        if (entry < 1) break;
        pairs.push_back(entry);
    }
}
