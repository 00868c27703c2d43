// The texts of the tips of the main window's folder tree and result grid: a folder node names its folder's kind and
// whether the folder has display and summary formats of its own, with its description; a heading names its
// column, type and sort state.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CRuleFolder;

namespace TreeHints {
// How long a tip stays, in milliseconds.
constexpr int kHintMs = 5000;
// The kind word of a folder definition: "表フォルダ", "条件フォルダ", ... "見出しフォルダ".
AnsiString KindWord(const CRuleFolder* def);
// The tip of a tree node with text showing def: the text alone without a definition.
AnsiString NodeHint(const AnsiString& text, const CRuleFolder* def);
// The tip of a heading: listKind 2 for summary columns, else record columns.
AnsiString HeadingHint(const CCapInfo* column, int listKind);
}  // namespace TreeHints
