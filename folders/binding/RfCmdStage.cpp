// The names of the command stages.
#include "folders/binding/RfCmdStage.h"

// Turns a stage number into the name scripts see, by array position, so the names must keep the
// enum's order.
AnsiString RfCmdStageName(int stage) {
    static const char* const names[] = {"検索", "メニュー", "ドロップ", "集計メニュー", "表示", "編集前", "編集後", "削除"};
    if (stage < 0 || stage >= static_cast<int>(sizeof names / sizeof names[0])) return AnsiString();
    return names[stage];
}
