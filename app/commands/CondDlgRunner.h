// How the column-to-folder commands show the condition dialog: modally, answering its modal result. Tests
// put a function of their own here to answer the dialog without showing it; empty means ShowModal.
#pragma once
#include <functional>

class TCondDlg;

extern std::function<int(TCondDlg* Dialog)> CondDlgRunner;
