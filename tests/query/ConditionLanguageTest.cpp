// The search condition language: tokens, parse trees, NOT normalisation and the flattening into AND-lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/conditions/CondTree.h"
#include "query/conditions/Lexer.h"
#include "query/conditions/Parser.h"
#include "recfile/conditions/OxrCondCodes.h"

namespace {

// The kind is either a TK_ constant or, for single characters such as "(" and "$", the character's
// own code.
struct Token {
    int32_t kind;
    std::string text;
};

// The end token stops the loop and is not stored, so a text of blanks gives an empty vector. The
// lexer must advance once before its kind can be read.
std::vector<Token> Lex(const char* text) {
    std::vector<Token> out;
    CLexer lexer(text);
    for (;;) {
        lexer.Next();
        if (lexer.Kind() == TK_END) break;
        out.push_back({lexer.Kind(), lexer.Text().str()});
    }
    return out;
}

// The AND-lists of a condition, each leaf written "left OP right" with the operation's name.
std::vector<std::vector<std::string>> Flatten(const char* text, bool* ok = nullptr) {
    CCondTree tree;
    // The null argument means no literal hook. The parse result is reported apart from the lists,
    // because an empty list set comes from a blank condition as well as from a failed one.
    const bool parsed = tree.Create(text, nullptr);
    if (ok) *ok = parsed;
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < tree.AndListCount(); ++i) {
        std::vector<std::string> list;
        for (int k = 0; k < tree.AndList(i)->Count(); ++k) {
            // The cast is unchecked. It relies on the flattening having left only comparisons in
            // the AND-lists, with AND, OR and NOT nodes resolved.
            auto* leaf = static_cast<CCondTreeNodeComp*>(tree.AndList(i)->Items(k));
            list.push_back(leaf->LeftVar.Text.str() + " " + CondOpName(leaf->Code) + " " + leaf->RightVar.Text.str());
        }
        out.push_back(list);
    }
    return out;
}

// Indexes are not checked, and the node still belongs to the tree. Tests fetch it anew after each
// Create instead of keeping the pointer.
CCondTreeNodeComp* Leaf(CCondTree& tree, int list, int index) {
    return static_cast<CCondTreeNodeComp*>(tree.AndList(list)->Items(index));
}

}  // namespace

TEST(CondLexer, TokenKindsAndTexts) {
    // Blanks do not change the tokens. "1.5.2" is a name, but with a leading minus it is a number,
    // and a lone point counts as a number too. "==" gives two "=" tokens. Keywords match in any
    // letter case and keep their spelling, while "andy" stays a name. An unclosed literal runs to
    // the end of the text.
    const struct {
        const char* text;
        std::vector<Token> tokens;
    } cases[] = {
        {"a.x>=-5", {{TK_NAME, "a.x"}, {TK_OPE, ">="}, {TK_NUM, "-5"}}},
        {"a.x >= -5", {{TK_NAME, "a.x"}, {TK_OPE, ">="}, {TK_NUM, "-5"}}},
        {"1.5.2 -1.5.2 .5 . 12", {{TK_NAME, "1.5.2"}, {TK_NUM, "-1.5.2"}, {TK_NUM, ".5"}, {TK_NUM, "."}, {TK_NUM, "12"}}},
        {"<> != < <= > = ==", {{TK_OPE, "<>"}, {TK_OPE, "!="}, {TK_OPE, "<"}, {TK_OPE, "<="}, {TK_OPE, ">"},
                               {TK_OPE, "="}, {TK_OPE, "="}, {TK_OPE, "="}}},
        {"and Or NOT like UnLike andy", {{TK_AND, "and"}, {TK_OR, "Or"}, {TK_NOT, "NOT"}, {TK_OPE, "like"},
                                         {TK_OPE, "UnLike"}, {TK_NAME, "andy"}}},
        {"'it''s' \"a'b\" 'open", {{TK_STR, "it's"}, {TK_STR, "a'b"}, {TK_STR, "open"}}},
        {"!x ( ) , $ -a", {{'!', "!"}, {TK_NAME, "x"}, {'(', "("}, {')', ")"}, {',', ","}, {'$', "$"}, {'-', "-"},
                          {TK_NAME, "a"}}},
        {"\t\r\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<Token> got = Lex(c.text);
        // The sizes must agree before the loop below indexes both vectors with one counter.
        ASSERT_EQ(got.size(), c.tokens.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.tokens[i].kind) << c.text << " #" << i;
            EXPECT_EQ(got[i].text, c.tokens[i].text) << c.text << " #" << i;
        }
    }
}

TEST(CondLexer, DoubleByteCharactersStayWhole) {
    // 表 (0x95 0x5C) and ポ (0x83 0x7C): trail bytes equal to a backslash and a bar.
    const std::string name = "\x95\x5C.\x83\x7C\x95\x5C";
    // The text is a name, "=" and a literal, so three tokens are due. A trail byte taken for a
    // character of its own would break the name apart.
    std::vector<Token> got = Lex((name + "='\x95\x5C'").c_str());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, TK_NAME);
    EXPECT_EQ(got[0].text, name);
    EXPECT_EQ(got[2].kind, TK_STR);
    EXPECT_EQ(got[2].text, "\x95\x5C");
    // No trail byte is a quote: a lead byte before the quote stands alone, so a value ending in a lone lead
    // byte still closes its literal, and a doubled quote after one is a quote of the value.
    got = Lex("'a\x83' OR '\x83''x'");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "a\x83");
    EXPECT_EQ(got[2].text, "\x83'x");
}

TEST(CondLexer, BackRestoresOneTokenAndGetCPCutsRawText) {
    const char* text = "a = 'q' OR b";
    CLexer lexer(text);
    lexer.Next();
    lexer.Next();
    // The position is just behind the "=" at offset 2. It points into the caller's text, so that
    // text must outlive the lexer.
    EXPECT_EQ(lexer.GetCP(), text + 3);
    lexer.Next();
    EXPECT_EQ(lexer.Text(), "q");
    // Going back restores the kind and the position of the previous token, and the following Next
    // reads the literal a second time.
    lexer.Back();
    EXPECT_EQ(lexer.Kind(), TK_OPE);
    EXPECT_EQ(lexer.GetCP(), text + 3);
    lexer.Next();
    EXPECT_EQ(lexer.Kind(), TK_STR);
    // The literal covers offsets 4 to 6 including its quotes, so the raw position is 7 although
    // the token text is only "q".
    EXPECT_EQ(lexer.GetCP(), text + 7);
}

TEST(CondParser, OperandsOperatorsAndLists) {
    CCondTree tree;
    // Both ways of writing an apostrophe give the same operand text: doubled inside single quotes,
    // or plain inside double quotes.
    ASSERT_TRUE(tree.Create("a.x = 'it''s' AND a.y = \"it's\" AND a.z like '%abc%' AND a.w >= -5", nullptr));
    ASSERT_EQ(tree.AndListCount(), 1);
    EXPECT_EQ(Leaf(tree, 0, 0)->LeftVar.TableName(), "a");
    EXPECT_EQ(Leaf(tree, 0, 0)->LeftVar.ColmName(), "x");
    EXPECT_EQ(Leaf(tree, 0, 0)->RightVar.Text, "it's");
    EXPECT_EQ(Leaf(tree, 0, 0)->RightVar.Kind, TK_STR);
    EXPECT_EQ(Leaf(tree, 0, 1)->RightVar.Text, "it's");
    EXPECT_EQ(Leaf(tree, 0, 2)->Code, oxr::OpLike);
    EXPECT_EQ(Leaf(tree, 0, 3)->RightVar.Kind, TK_NUM);
    EXPECT_EQ(Leaf(tree, 0, 3)->RightVar.Text, "-5");

    // "__list" becomes a value list only when a parenthesis follows, otherwise it is an ordinary
    // name. The list text keeps its quotes, so the comma inside 'a,b' can still be told from the
    // one between the values.
    ASSERT_TRUE(tree.Create("a.x = __list('a,b', 'c') AND a.y = __list AND a.z = 1.5.2 AND a.v = -1.5.2", nullptr));
    EXPECT_EQ(Leaf(tree, 0, 0)->RightVar.Kind, TK_LIST);
    EXPECT_EQ(Leaf(tree, 0, 0)->RightVar.Text, "'a,b', 'c'");
    EXPECT_EQ(Leaf(tree, 0, 1)->RightVar.Kind, TK_NAME);
    EXPECT_EQ(Leaf(tree, 0, 1)->RightVar.Text, "__list");
    EXPECT_EQ(Leaf(tree, 0, 2)->RightVar.Kind, TK_NAME);
    EXPECT_EQ(Leaf(tree, 0, 3)->RightVar.Kind, TK_NUM);

    // A name with a leading point has no table part; an unknown operator text gives REJ.
    CCondTreeNodeVar var(TK_NAME, ".x");
    EXPECT_EQ(var.TableName(), "");
    EXPECT_EQ(var.ColmName(), "x");
}

TEST(CondParser, FailuresAndEmptyTexts) {
    for (const char* bad : {"a.x = 1 b", "a.x = 1 )", "(a.x = 1", "a.x = 1 AND", "NOT", "a.x", "= 1", "a.x = $(x)",
                            "OR a.x = 1", "a.x = 1 OR OR a.y = 2", "a.x = __list('a'"}) {
        // The flag starts as the opposite of what is expected in nearly all cases, so a result
        // that was not written would show up.
        bool ok = true;
        Flatten(bad, &ok);
        // An unclosed list reaches the end of the text and still parses.
        EXPECT_EQ(ok, std::string(bad) == "a.x = __list('a'") << bad;
    }
    // A blank condition is valid: parsing succeeds and yields no AND-lists. The flag starts as
    // false here so that success has to be reported.
    for (const char* empty : {"", "   ", "\r\n\t"}) {
        bool ok = false;
        EXPECT_TRUE(Flatten(empty, &ok).empty());
        EXPECT_TRUE(ok) << "[" << empty << "]";
    }
    // A condition followed by more text: false, but the tree stays with the caller.
    CParser parser;
    // Exec hands over the tree through this pointer even when it returns false, so the caller has
    // to delete it in both cases.
    CCondTreeNode* root = nullptr;
    EXPECT_FALSE(parser.Exec("a.x = 1 b", &root));
    ASSERT_NE(root, nullptr);
    DeleteCondTree(root);
}

TEST(CondParser, LiteralHookRewritesQuotedOperandsOnly) {
    CCondTree tree;
    // The hook gets the text without its quotes and changes it in place, on either side of the
    // operator: 'L' becomes <L>. The number and the raw list text do not pass through it.
    ASSERT_TRUE(tree.Create("'L' = a.x AND a.y = 5 AND a.z = __list('q')",
                            [](AnsiString& text) { text = "<" + text + ">"; }));
    EXPECT_EQ(Leaf(tree, 0, 0)->LeftVar.Text, "<L>");
    EXPECT_EQ(Leaf(tree, 0, 1)->RightVar.Text, "5");
    EXPECT_EQ(Leaf(tree, 0, 2)->RightVar.Text, "'q'");
}

TEST(CondTree, NotIsPushedDownAndTheTreeFlattened) {
    using Lists = std::vector<std::vector<std::string>>;
    // NOT turns AND into OR and replaces each operator by its opposite, so a negated AND of two
    // comparisons gives two lists of one. In the last case the two NOTs cancel for the inner part,
    // which leaves one list of three.
    const struct {
        const char* text;
        Lists lists;
    } cases[] = {
        {"NOT (a.x = 1 AND a.y = 2)", {{"a.x NOT_EQL 1"}, {"a.y NOT_EQL 2"}}},
        {"a.x = 1 AND (b.y = 2 OR c.z = 3)", {{"a.x EQL 1", "b.y EQL 2"}, {"a.x EQL 1", "c.z EQL 3"}}},
        {"NOT NOT a.x = 1", {{"a.x EQL 1"}}},
        {"NOT a.x UNLIKE 'a%'", {{"a.x LIKE a%"}}},
        {"NOT (a.x < 1 OR a.y <= 2)", {{"a.x GRT_EQL 1", "a.y GRT 2"}}},
        {"a.x = 1 OR a.y = 2 OR a.z = 3", {{"a.x EQL 1"}, {"a.y EQL 2"}, {"a.z EQL 3"}}},
        {"(a.x = 1 OR a.y = 2) AND (a.z = 3 OR a.w = 4)",
         {{"a.x EQL 1", "a.z EQL 3"}, {"a.x EQL 1", "a.w EQL 4"}, {"a.y EQL 2", "a.z EQL 3"},
          {"a.y EQL 2", "a.w EQL 4"}}},
        {"NOT (a.x = 1 OR NOT (a.y > 2 AND a.z = 3))", {{"a.x NOT_EQL 1", "a.y GRT 2", "a.z EQL 3"}}},
    };
    // The order of the lists is compared too. In a product of ORs the right-hand factor changes
    // fastest.
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(Flatten(c.text, &ok), c.lists) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(CondTree, NodeListIsPreOrderAndDeepChainsDoNotExhaustTheStack) {
    CCondTree tree;
    ASSERT_TRUE(tree.Create("a.x = 1 AND (b.y = 2 OR c.z = 3)", nullptr));
    // Five nodes in pre-order: the AND, a.x, the OR, b.y and c.z. Index 1 is therefore a
    // comparison and index 2 a logical node.
    ASSERT_EQ(tree.NodeCount(), 5);
    EXPECT_EQ(tree.Nodes()[0], tree.Root());
    EXPECT_TRUE(tree.Nodes()[1]->TypeIs("Comp"));
    EXPECT_TRUE(tree.Nodes()[2]->TypeIs("Logi"));

    std::string chain = "a.x = 0";
    // OR stands before each multiple of 20, which makes 999 ORs and so 1000 AND-lists of 20
    // comparisons. That count must equal the limit and still be accepted.
    for (int i = 1; i < 20000; ++i) chain += (i % 20 ? " AND a.x = " : " OR a.x = ") + std::to_string(i);
    EXPECT_TRUE(tree.Create(chain.c_str(), nullptr));
    EXPECT_EQ(tree.AndListCount(), CCondTree::MaxAndLists);
    // Nesting beyond the parser's limit fails instead of recursing without end.
    std::string deep(CParser::MaxNesting + 5, '(');
    // As many parentheses are closed as were opened, so only the depth can make this text fail.
    deep += "a.x = 1" + std::string(CParser::MaxNesting + 5, ')');
    EXPECT_FALSE(tree.Create(deep.c_str(), nullptr));
    // A product of ORs that would flatten into more AND-lists than the limit is refused.
    std::string product;
    // Eleven factors with two choices each would give 2 to the power of 11, or 2048 lists. After
    // the refusal, the lists of the earlier chain are gone as well.
    for (int i = 0; i < 11; ++i) product += std::string(i ? " AND " : "") + "(a.x = 1 OR a.y = 2)";
    EXPECT_FALSE(tree.Create(product.c_str(), nullptr));
    EXPECT_EQ(tree.AndListCount(), 0);
}
