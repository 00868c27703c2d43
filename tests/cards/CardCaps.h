// Column descriptors for the card window tests (the descriptor's header never meets the window layer's in
// one file).
#pragma once

class CCapInfo;
class CCapInfoList;

namespace cardcaps {
// Appends a descriptor of table.column dbName with a caption; numeric ones are integers, comma adds
// thousands separators. Its cell index is its place in the list. Returns it (owned by list).
CCapInfo* Add(CCapInfoList& list, const char* name, const char* dbName, bool numeric = false, bool comma = false);
}  // namespace cardcaps
