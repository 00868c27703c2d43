// Run-time folder node: the condition text of a folder's path, of several folders shown together, and of the
// condition diagram's folders.
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/runtime/DbFolder.h"
#include "query/conditions/Lexer.h"
#include "script/QvStrMacro.h"
#include "script/diagram/LgLexer.h"

namespace {

// condition with tag inserted before every column that does not stand right of a comparison operator,
// directly before the name (after the blanks that precede it): glued to a word before it, such as AND,
// the tag would make that word part of one long name and the comparisons would read as one.
AnsiString TagColumns(const AnsiString& condition, const AnsiString& tag) {
    // The lexer walks the same buffer that copied points into, so token starts can serve as copy
    // positions. With the tag ".5.", the text "A = B" becomes ".5.A = B": B directly follows a
    // comparison and stays bare.
    CLgLexer lexer(condition.c_str());
    std::string out;
    const char* copied = condition.c_str();
    int32_t previous = LexNone;
    for (;;) {
        lexer.Next();
        if (lexer.Kind() == LexEnd) break;
        if (lexer.Kind() == LexName && previous != LexCompare) {
            const char* name = lexer.TokenStart();
            // Everything since the last tagged name goes out byte for byte, so blanks and literals
            // keep their form. The name itself is left for the next copy.
            out.append(copied, name);
            out += tag.str();
            copied = name;
        }
        previous = lexer.Kind();
    }
    // Copies the tail after the last tagged name, or the whole condition if no name was tagged.
    out.append(copied);
    return AnsiString(std::move(out));
}

}  // namespace

AnsiString CDbFolder::TableName() const { return RuleFolder ? RuleFolder->GetTableName(0) : AnsiString(); }

// Rebuilds the condition token by token with one blank between tokens, so the original spacing is
// lost. For the table T, "A=1" becomes "T.A = 1". Without a definition the table name is empty and
// names stay unqualified.
AnsiString CDbFolder::GetCond() {
    if (Cond.IsEmpty()) return AnsiString();
    const AnsiString table = TableName();
    CLexer lexer(Cond.c_str());
    std::string out;
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next()) {
        if (!out.empty()) out += ' ';
        const AnsiString& text = lexer.Text();
        switch (lexer.Kind()) {
        case TK_STR:
            // The literal as it reads, quoted again so that the text stays a condition.
            out += TQvStrMacro::QuoteLiteral(text).str();
            break;
        case TK_NAME:
            // A name that already carries a table is kept, since a second prefix would change
            // which column it means; "__list" is never prefixed.
            if (!table.IsEmpty() && text != "__list" && CCapInfo::TableName(text).IsEmpty()) out += table.str() + ".";
            out += text.str();
            break;
        default:
            // A token without text is written from its kind, which then holds the character
            // itself.
            out += text.IsEmpty() ? std::string(1, static_cast<char>(lexer.Kind())) : text.str();
            break;
        }
    }
    return AnsiString(std::move(out));
}

// Joins the conditions on the path, topmost node first: A = 1 on the parent and B = 2 on this node
// give "((A = 1) AND (B = 2))". The result is empty when no node contributes a condition.
AnsiString CDbFolder::AndCond(bool forDiagram) {
    std::vector<AnsiString> collected;  // from this node upward
    for (CDbFolder* n = this; n; n = n->Parent) {
        CRuleFolder* def = n->RuleFolder;
        // A list node still holding its definition's text gets the computed condition stored in
        // Cond, so this walk can modify nodes. Once the texts differ, the computation is not
        // repeated.
        if (def && def->Type == CRuleFolder::TypeList && n->Cond == def->Cond) n->Cond = def->GetCond(n->Parent);
        // NotInherited hides a condition from the nodes below but not from the node itself. For
        // the diagram each condition is tagged with the id of the node it belongs to, not of the
        // node asked.
        if (!n->Cond.IsEmpty() && (n == this || !n->NotInherited))
            collected.push_back(forDiagram ? TagColumns(n->Cond, "." + n->GetIdStr() + ".") : n->Cond);
        // The node whose definition holds the database handle ends the walk, after its own
        // condition has been collected.
        if (def && def->DbHandle) break;
    }
    if (collected.empty()) return AnsiString();
    std::string out = "(";
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        if (it != collected.rbegin()) out += " AND ";
        out += "(" + it->str() + ")";
    }
    out += ")";
    return AnsiString(std::move(out));
}

AnsiString CDbFolder::GetAndCond() { return AndCond(false); }

AnsiString CDbFolder::GetAndCond_b() { return AndCond(true); }

// Expects a non-null list; both callers check it first. For the table T, the names A and U.B give
// "T.A,U.B".
AnsiString CDbFolder::ColumnListText(CCapInfoList* caps) {
    const AnsiString table = TableName();
    std::string out;
    for (int i = 0; i < caps->Count(); ++i) {
        const AnsiString& name = caps->Get(i)->DbName;
        if (i > 0) out += ',';
        if (CCapInfo::TableName(name).IsEmpty()) out += table.str() + ".";
        out += name.str();
    }
    return AnsiString(std::move(out));
}

// Adds one entry to conds for each listed folder of this table that has a path condition, and
// appends to cols without clearing it. Both outputs stay untouched when there is no column list.
bool CDbFolder::MkCondList(CDbFolderList* folders, TStringList* conds, AnsiString& cols) {
    CCapInfoList* caps = GetCapInfoList();
    if (!caps) return false;
    const AnsiString table = TableName();
    const int before = conds->Count();
    for (int i = 0; folders && i < folders->Count(); ++i) {
        CDbFolder* listed = folders->Get(i);
        if (!listed || listed->TableName() != table) continue;
        const AnsiString path = listed->GetAndCond();
        if (path.IsEmpty()) continue;
        const AnsiString relation = RuleFolder->GetRelation_b(path, caps);
        conds->Add(relation.IsEmpty() ? path : "(" + path + ") AND " + relation);
    }
    // The count is compared with its starting value because conds may arrive with entries. If no
    // folder added one, the relation alone is still needed to join the tables.
    if (conds->Count() == before) {
        const AnsiString relation = RuleFolder->GetRelation_b(AnsiString(), caps);
        if (!relation.IsEmpty()) conds->Add(relation);
    }
    cols += ColumnListText(caps);
    return true;
}

// Joins the folders' paths with OR; three paths P, Q and R give "((P) OR Q) OR R". The outputs are
// cleared only after the check of caps, so a false return leaves them as they were.
bool CDbFolder::MkCondListCom(CCapInfoList* caps, CDbFolderList* folders, AnsiString& cond, AnsiString& cols,
                              bool forDiagram) {
    if (!caps) return false;
    cond = AnsiString();
    cols = AnsiString();
    const AnsiString table = TableName();
    for (int i = 0; folders && i < folders->Count(); ++i) {
        CDbFolder* listed = folders->Get(i);
        if (!listed || listed->TableName() != table) continue;
        const AnsiString path = listed->AndCond(forDiagram);
        if (path.IsEmpty()) continue;
        cond = cond.IsEmpty() ? path : "(" + cond + ") OR " + path;
    }
    cols = ColumnListText(caps);
    return true;
}

bool CDbFolder::MkCondList_a(CCapInfoList* caps, CDbFolderList* folders, AnsiString& cond, AnsiString& cols) {
    return MkCondListCom(caps, folders, cond, cols, false);
}

bool CDbFolder::MkCondList_b(CCapInfoList* caps, CDbFolderList* folders, AnsiString& cond, AnsiString& cols) {
    return MkCondListCom(caps, folders, cond, cols, true);
}

// Ancestors are handled first, so one call on a node covers its whole path. A null or empty
// function restores the saved conditions.
void CDbFolder::SetCondFromFlowBox(const TFolderCondFunc* diagram) {
    if (Parent) Parent->SetCondFromFlowBox(diagram);
    if (diagram && *diagram) {
        const AnsiString cond = (*diagram)(GetIdStr());
        if (!cond.IsEmpty() && cond != Cond) {
            // Only the first replacement saves the text; a second one would otherwise overwrite
            // the original with a diagram condition.
            if (!condReplaced_) SavedCond = Cond;
            condReplaced_ = true;
            Cond = cond;
        }
    } else if (condReplaced_) {
        Cond = SavedCond;
        SavedCond = AnsiString();
        condReplaced_ = false;
    }
}
