// Rule folder: the folder script functions that reach past the folder without a window: logprint writes the
// operation log through the folder hooks, sendmail sends a mail over SMTP.
#include "folders/binding/SmtpMail.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "script/functions/FuncArgs.h"

namespace {
constexpr int kSmtpPort = 25;
constexpr int kSubmissionPort = 587;

// Argument i, or def when it is missing or empty ("logprint()" passes one empty argument).
AnsiString ArgOr(TStringList* args, int i, const char* def) {
    const AnsiString value = ArgStr(args, i);
    return value.IsEmpty() ? AnsiString(def) : value;
}
}  // namespace

AnsiString CRuleFolder::QvFuncLogPrint(CRuleMacro*, TStringList* args) {
    FolderOperationLog(ArgOr(args, 0, "ログ"), ArgOr(args, 1, "名前なし"), ArgOr(args, 2, "組込関数"),
                       ArgOr(args, 3, "未設定"));
    return AnsiString();
}

AnsiString CRuleFolder::QvFuncSendMail(CRuleMacro*, TStringList* args) {
    const int n = ArgCount(args);
    if (n < 5) return "Wrong parameter";
    CSmtpMail mail;
    mail.Server = ArgStr(args, 0);
    mail.From = ArgStr(args, 1);
    mail.To = ArgStr(args, 2);
    mail.Subject = ArgStr(args, 3);
    mail.Body = ArgStr(args, 4);
    if (n >= 6) mail.Port = StrToIntDef(ArgStr(args, 5), n == 6 ? kSmtpPort : kSubmissionPort);
    if (n >= 8) {
        mail.User = ArgStr(args, 6);
        mail.Password = ArgStr(args, 7);
    }
    return mail.Send();
}
