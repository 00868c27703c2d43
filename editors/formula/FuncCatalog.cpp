// The function catalogue: one constant record per built-in function, command and summary function that
// the function picker offers (call form, names, parameter labels, description). The interpreter keeps its own
// name tables; nothing here decides what a name means when a formula runs. Texts are Shift_JIS literals.
#include "editors/formula/FuncCatalog.h"

// Holds the picker's help data as three constant tables that share one record layout and contain
// no logic. Fields are matched by position: call form, second name for display, description with
// \r\n between lines, the two names, then ten label slots padded with nullptr. Record 0 of this
// table holds captions, not a function, so real entries start at index 1. A name may occur twice,
// once per call form, as 日付 does with and without s, so a name alone does not identify a record.
// An absent second name is either "" or nullptr, and readers must accept both.
const func_tab_st func_tab[FuncTabCount] = {
    {"関数", "別名",
     "説明",
     "関数名１", "関数名２", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"日付([d, m, y])", "date",
     "今日の日付から d 日後、m 月後、y 年後の日付を YYYY/MM/DD で返します\r\n"
     "d, m, y を省略した時は 0 と見なします\r\n"
     "例　日付(7) -> ７日後,  日付(-7) -> ７日前\r\n"
     "　　日付(10, 10) -> 十月十日後,  日付(0, 0, 4) -> ４年後",
     "日付", "date", {"[d]", "[m]", "[y]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"日付(s [, d, m, y])", "date",
     "s で指定した日付から d 日後、m 月後、y 年後の日付を YYYY/MM/DD で返します\r\n"
     "s が日付と解釈できない時は '日付([d, m, y])' の書式で解釈します\r\n"
     "以下の形式が日付と解釈されます\r\n"
     "　YYYYMMDD\r\n"
     "　YYYY/MM/DD\r\n"
     "　YYYY-MM-DD\r\n"
     "　YYYY.MM.DD\r\n"
     "　YYYY年MM月DD日\r\n"
     "　DD/mmm/YYYY (mmm は Jan, Feb, Mar, .. )\r\n"
     "　上記 YYYY は YY でも可能で YY < 50 の時 +2000、\r\n"
     "　50 <= YY < 100 の時 +1900",
     "日付", "date", {"s", "[d]", "[m]", "[y]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年月日([d, m, y])", "ngp",
     "今日の日付から d 日後、m 月後、y 年後の日付を YYYY年MM月DD日 で返します\r\n"
     "d, m, y を省略した時は 0 と見なします",
     "年月日", "ngp", {"[d]", "[m]", "[y]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年月日(s, [d, m, y])", "ngp",
     "s で指定した日付から d 日後、m 月後、y 年後の日付を YYYY年MM月DD日 で返します\r\n"
     "s の形式は 日付() と同じです",
     "年月日", "ngp", {"s", "[d]", "[m]", "[y]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年号月日([d, m, y])", "nengou",
     "今日の日付から d 日後、m 月後、y 年後の日付を年号付きで返します\r\n"
     "d, m, y を省略した時は 0 と見なします",
     "年号月日", "nengou", {"[d]", "[m]", "[y]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年号月日(s, [d, m, y])", "nengou",
     "s で指定した日付から d 日後、m 月後、y 年後の日付を年号付きで返します\r\n"
     "s の形式は 日付() と同じです",
     "年号月日", "nengou", {"s", "[d]", "[m]", "[y]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"曜日([s])", "dayweek",
     "s で指定した日付の曜日を文字列で返します \r\n"
     "s を省略した時は今日の日付になります \r\n"
     "曜日の文字列は 曜日() の時 \r\n"
     "'日' '月' '火' '水' '木' '金' '土' '日'\r\n"
     "dayweek() の時 \r\n"
     "'Sun'  'Mon'  'Tue'  'Wed'  'Thu'  'Fri'  'Sat'",
     "曜日", "dayweek", {"[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"日数([s])", "days",
     "s で指定した日付の 0001/01/01 からの日数を返します\r\n"
     "s を省略した時は今日の日付になります",
     "日数", "days", {"[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"日数日付([n])", "daysdate",
     "日数 n を日付に変換し YYYY/MM/DD で返します\r\n"
     "日数() の逆の変換です",
     "日数日付", "daysdate", {"[n]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"日時秒数(s [, se, mi, h, d, m, y])", "dtsec",
     "s で指定した日時から se 秒後、mi 分後、h 時間後、d 日後、m 月後、y 年後の日時を返します\r\n"
     "省略した値は 0 と見なします",
     "日時秒数", "dtsec", {"s", "[se]", "[mi]", "[h]", "[d]", "[m]", "[y]", nullptr, nullptr, nullptr}},
    {"秒数日時([n])", "secdt",
     "秒数 n を日時に変換し YYYY/MM/DD HH:MM:SS で返します\r\n"
     "n を省略した時は現在の日時になります",
     "秒数日時", "secdt", {"[n]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"秒数日付([n])", "secdate",
     "秒数 n を日付に変換し YYYY/MM/DD で返します\r\n"
     "n を省略した時は今日の日付になります",
     "秒数日付", "secdate", {"[n]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"秒数時刻([n])", "sectime",
     "秒数 n を時刻に変換し HH:MM:SS で返します\r\n"
     "n を省略した時は現在の時刻になります",
     "秒数時刻", "sectime", {"[n]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"秒数時間(n, fmt)", "secdhms",
     "n で指定した秒数を fmt の書式で変換し返します\r\n"
     "fmt 中の次の文字は値に置き換わります\r\n"
     "　D : 日数\r\n"
     "　H : 時間\r\n"
     "　M : 分\r\n"
     "　S : 秒\r\n"
     "上記の文字を複数回続けた場合、値はその回数の幅で出力されます\r\n"
     "より下の単位を省略した場合、四捨五入されます\r\n"
     "それ以外の文字はそのまま出力されます",
     "秒数時間", "secdhms", {"n", "fmt", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"エクセル日時([n])", "exceldatetime([n])",
     "エクセルの日時の値 n を日時に変換して返します\r\n"
     "n を省略した時は現在の日時になります",
     "エクセル日時", "exceldatetime", {"[n]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"daysdatex([n])", "",
     "日数 n を日付に変換し YYYYMMDD で返します",
     "daysdatex", "", {"[n]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年([s])", "",
     "s で指定した日付の年を返します\r\n"
     "s を省略した時は今日の日付になります",
     "年", "", {"[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"月([s])", "",
     "s で指定した日付の月を返します\r\n"
     "s を省略した時は今日の日付になります",
     "月", "", {"[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"日([s])", "",
     "s で指定した日付の日を返します\r\n"
     "s を省略した時は今日の日付になります",
     "日", "", {"[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年度(md, [s])", "",
     "md を開始月日とした s で指定した日付の年度を返します\r\n"
     "md は MM 又は MM/DD の形式で MM は月、DD は日で、それぞれ１桁か２桁\r\n"
     "MM の時は日に 1 を指定したのと同じになります\r\n"
     "md を省略した時はフォルダの「年度開始月日」に指定した値になります\r\n"
     "md が省略されてフォルダの「年度開始月日」が空白の時は 1/1 になります\r\n"
     "s を省略した時は今日になります",
     "年度", "", {"md", "[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"半期(md, [s])", "",
     "md を開始月日とした s で指定した日付の半期（1 又は 2）を返します\r\n"
     "md と s の指定は 年度() と同じです",
     "半期", "", {"md", "[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"四半期(md, [s])", "",
     "md を開始月日とした s で指定した日付の四半期（1 から 4）を返します\r\n"
     "md と s の指定は 年度() と同じです",
     "四半期", "", {"md", "[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年度日(md, [s])", "",
     "md を開始月日とした s で指定した日付の年度の何日目かを返します\r\n"
     "md と s の指定は 年度() と同じです",
     "年度日", "", {"md", "[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年度週(md, [s])", "",
     "md を開始月日とした s で指定した日付の年度の何週目かを返します\r\n"
     "md と s の指定は 年度() と同じです",
     "年度週", "", {"md", "[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年度月(md, [s])", "",
     "md を開始月日とした s で指定した日付の年度の何か月目かを返します\r\n"
     "md と s の指定は 年度() と同じです",
     "年度月", "", {"md", "[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年度開始日付(md, [s])", "",
     "md を開始月日とした s で指定した日付の年度の開始日付を返します\r\n"
     "md と s の指定は 年度() と同じです",
     "年度開始日付", "", {"md", "[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"時刻()", "time",
     "現在の時刻を HH:MM:SS で返します",
     "時刻", "time", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"秒数([s])", "seconds",
     "s で指定した日時の秒数を返します\r\n"
     "s を省略した時は現在の日時になります",
     "秒数", "seconds", {"[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"秒数時刻([n])", "secondstime",
     "秒数 n を時刻に変換し HH:MM:SS で返します\r\n"
     "n を省略した時は現在の時刻になります",
     "秒数時刻", "secondstime", {"[n]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"検索(条件, カラム[, カラム, ...], デフォルト値)", "search",
     "条件のレコードを検索しカラムの値を返します\r\n"
     "カラムの値は CSV 形式で返るので、個々の値は csvdec() で取り出します\r\n"
     "レコードが無い場合はデフォルト値を返します\r\n"
     "例\r\n"
     "検索('商品マスタ.ID = ' + condstr(商品ID), '商品マスタ.商品名', '-----')",
     "検索", "search", {"条件", "カラム", "[カラム]", "[カラム]", "[カラム]", "[カラム]", "デフォルト値", nullptr, nullptr, nullptr}},
    {"検索複数(条件, カラム[, カラム, ...], デフォルト値)", "searchmul",
     "検索() と同じですが、該当するレコードを複数返します\r\n"
     "レコード数は resultcnt() で調べます\r\n"
     "１件のレコードは resultcsv() で取得します\r\n"
     "返るレコード数の最大は９９９件です\r\n"
     "結果の文字列はカードの文字列グリッドで表示できます",
     "検索複数", "searchmul", {"条件", "カラム", "[カラム]", "[カラム]", "[カラム]", "[カラム]", "デフォルト値", nullptr, nullptr, nullptr}},
    {"検索合計(条件, カラム)", "searchsum",
     "条件のレコードを検索しカラムの値の合計を返します\r\n"
     "例\r\n"
     "検索合計('売上.商品ID = ' + condstr(商品ID), '売上.数量')",
     "検索合計", "searchsum", {"条件", "カラム", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"検索件数(条件)", "searchcnt",
     "条件のレコードを検索しその件数を返します\r\n"
     "例\r\n"
     "検索件数('在庫.数量 < 10')",
     "検索件数", "searchcnt", {"条件", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"検索Ａ(比較カラム, 演算子, 比較値, 取得カラム, デフォルト値)", "searcha",
     "比較カラムと比較値を演算子で比べて合うレコードを検索し、取得カラムの値を返します\r\n"
     "レコードが無い場合はデフォルト値を返します",
     "検索Ａ", "searcha", {"比較カラム", "演算子", "比較値", "取得カラム", "デフォルト値", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"検索最小(比較カラム, 演算子, 比較値, 取得カラム, デフォルト値)", "searchmin",
     "比較カラムと比較値を演算子で比べて合うレコードのうち、比較カラムが最小のレコードの取得カラムの値を返します\r\n"
     "レコードが無い場合はデフォルト値を返します",
     "検索最小", "searchmin", {"比較カラム", "演算子", "比較値", "取得カラム", "デフォルト値", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"最小検索(条件, 取得カラム[, 取得カラム, ...], デフォルト値)", "minsearch",
     "条件のレコードのうち最初に見つかったレコードの取得カラムの値を CSV 形式で返します\r\n"
     "レコードが無い場合はデフォルト値を返します",
     "最小検索", "minsearch", {"条件", "取得カラム", "[取得カラム]", "[取得カラム]", "[取得カラム]", "[取得カラム]", "デフォルト値", nullptr, nullptr, nullptr}},
    {"検索最大(比較カラム, 演算子, 比較値, 取得カラム, デフォルト値)", "searchmax",
     "比較カラムと比較値を演算子で比べて合うレコードのうち、比較カラムが最大のレコードの取得カラムの値を返します\r\n"
     "レコードが無い場合はデフォルト値を返します",
     "検索最大", "searchmax", {"比較カラム", "演算子", "比較値", "取得カラム", "デフォルト値", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"最大検索(条件, 取得カラム[, 取得カラム, ...], デフォルト値)", "maxsearch",
     "条件のレコードのうち最後に見つかったレコードの取得カラムの値を CSV 形式で返します\r\n"
     "レコードが無い場合はデフォルト値を返します",
     "最大検索", "maxsearch", {"条件", "取得カラム", "[取得カラム]", "[取得カラム]", "[取得カラム]", "[取得カラム]", "デフォルト値", nullptr, nullptr, nullptr}},
    {"分岐(cond, s1, s2)", "if",
     "cond が真なら s1 を、偽なら s2 を評価して返します\r\n"
     "s1, s2 のうち評価されるのは一方だけです",
     "分岐", "if", {"cond", "s1", "s2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"反復(前処理, 判定, 反復処理)", "for",
     "以下のように反復処理を繰り返します\r\n"
     "　1.前処理\r\n"
     "　2.判定が偽なら終わり\r\n"
     "　3.反復処理をして2.へ",
     "反復", "for", {"前処理", "判定", "反復処理", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"終了([s])", "exit",
     "式の評価を終了し、s を返します",
     "終了", "exit", {"[s]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列長(str)", "strlen",
     "str の文字数を返します",
     "文字列長", "strlen", {"str", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列置換(str, s1, s2)", "strexc",
     "str 中の s1 をすべて s2 に置き換えて返します",
     "文字列置換", "strexc", {"str", "s1", "s2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列繰返(str, cnt)", "strrep",
     "str を cnt 回繰り返した文字列を返します",
     "文字列繰返", "strrep", {"str", "cnt", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列回数(str, pat)", "strnstr",
     "str 中に pat が現れる回数を返します",
     "文字列回数", "strnstr", {"str", "pat", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列文字列(str, idx, pat, cnt)", "strstr",
     "str の idx 文字目から pat を探し、cnt 回目に見つかった位置を返します\r\n"
     "見つからない時は 0 を返します",
     "文字列文字列", "strstr", {"str", "idx", "pat", "cnt", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"数値文字列(str, [index])", "numstr",
     "str 中の index 番目の数値の並びを返します\r\n"
     "index を省略した時は 1 になります",
     "数値文字列", "numstr", {"str", "[index]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"制約文字列(str)", "restrictstr",
     "str から検索条件に使えない文字を除いて返します",
     "制約文字列", "restrictstr", {"str", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"空文字列([s1] [,s2] [, ...])", "nullstr",
     "引数の文字列がすべて空なら 1 を、そうでなければ 0 を返します",
     "空文字列", "nullstr", {"[s1]", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"部分文字列(str, index, [count])", "substring",
     "str の index 文字目（先頭は 1）から count 文字を返します\r\n"
     "count を省略した時は最後までを返します",
     "部分文字列", "substring", {"str", "index", "[count]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列分割(str, sep, index[, npart])", "strsep",
     "str を sep で区切り、index 番目（先頭は 1）の部分を返します\r\n"
     "npart を指定した時はその個数の部分をつないで返します",
     "文字列分割", "strsep", {"str", "sep", "index", "[npart]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列分割逆順(str, sep)", "strseprev",
     "str を sep で区切った部分を逆の順に並べて返します",
     "文字列分割逆順", "strseprev", {"str", "sep", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文字列結合(s1, s2 [, ...])", "strcat",
     "引数の文字列を順につないで返します",
     "文字列結合", "strcat", {"s1", "s2", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"文字列比較(s1, s2)", "strcmp",
     "s1 と s2 を比べ、s1 が小さい時は負、等しい時は 0、大きい時は正の数を返します",
     "文字列比較", "strcmp", {"s1", "s2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"hexstr(s1 [, s2, ...])", "",
     "引数の文字列をつないだものを１６進数の文字列にして返します",
     "hexstr", "", {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"文字列OR(s1, s2 [, ...])", "stror",
     "引数の文字列をバイトごとに OR した文字列を返します",
     "文字列OR", "stror", {"s1", "s2", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"文字列AND(s1, s2 [, ...])", "strand",
     "引数の文字列をバイトごとに AND した文字列を返します",
     "文字列AND", "strand", {"s1", "s2", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"文字列XOR(s1, s2 [, ...])", "strxor",
     "引数の文字列をバイトごとに XOR した文字列を返します",
     "文字列XOR", "strxor", {"s1", "s2", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"数値検査(s)", "isdigit",
     "s が数値なら 1 を、そうでなければ 0 を返します",
     "数値検査", "isdigit", {"s", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"整数(n)", "int",
     "n の小数部分を切り捨てた整数を返します",
     "整数", "int", {"n", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"乱数初期化()", "randomize",
     "乱数を初期化します",
     "乱数初期化", "randomize", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"乱数(val)", "random",
     "0 以上 val 未満の乱数を返します",
     "乱数", "random", {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"sin(val)", "",
     "val（ラジアン）の正弦を返します",
     "sin", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"cos(val)", "",
     "val（ラジアン）の余弦を返します",
     "cos", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"tan(val)", "",
     "val（ラジアン）の正接を返します",
     "tan", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"asin(val)", "",
     "val の逆正弦をラジアンで返します",
     "asin", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"acos(val)", "",
     "val の逆余弦をラジアンで返します",
     "acos", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"atan(val)", "",
     "val の逆正接をラジアンで返します",
     "atan", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"degrees(val)", "",
     "ラジアンの val を度に変換して返します",
     "degrees", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"radians(val)", "",
     "度の val をラジアンに変換して返します",
     "radians", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ln(val)", "",
     "val の自然対数を返します",
     "ln", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"log10(val)", "",
     "val の常用対数を返します",
     "log10", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"log(val, 基数)", "",
     "基数を底とする val の対数を返します",
     "log", nullptr, {"val", "基数", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"exp(val)", "",
     "e の val 乗を返します",
     "exp", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"sqrt(val)", "",
     "val の平方根を返します",
     "sqrt", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"power(val, n)", "",
     "val の n 乗を返します",
     "power", nullptr, {"val", "n", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"pi()", "",
     "円周率を返します",
     "pi", nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"数値書式化(fmt, n)", "formatnum",
     "fmt の書式指定文字列を使って n を書式化します\r\n"
     "書式指定文字は次の通り\r\n"
     "　0 : その桁に値があれば数字が、それ以外は '0' が出力される\r\n"
     "　# : その桁に値があれば数字が、それ以外は何も出力されない\r\n"
     "　. : ピリオドは少数点を示す\r\n"
     "　, : カンマは整数部分の３桁区切りを示す\r\n"
     "例）\r\n"
     "書式指定文字列\r\n"
     "　（なし）　　　　　1234　　　　0.5　　　0\r\n"
     "　　0　　　　　　　 1234　　　　1　　　　0\r\n"
     "　　0.00　　　　　　1234.00　　0.50　　0.00\r\n"
     "　　#.##　　　　　　1234　　　　.5　　　　　\r\n"
     "　　#,##0.0　　　　1,234.0　　　0.5　　　0.0",
     "数値書式化", "formatnum", {"fmt", "n", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"中身(str)", "trim",
     "str の前後の空白を除いて返します",
     "中身", "trim", {"str", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"月齢(誕生日 [, 基準日])", "moonage",
     "誕生日から基準日までの月数を返します\r\n"
     "基準日を省略した時は今日の日付になります",
     "月齢", "moonage", {"誕生日", "[基準日]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"年齢(誕生日 [, 基準日])", "age",
     "誕生日から基準日までの年齢を返します\r\n"
     "基準日を省略した時は今日の日付になります",
     "年齢", "age", {"誕生日", "[基準日]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ホスト名(ipaddr [,デフォルト値])", "host",
     "IP アドレス ipaddr のホスト名を返します\r\n"
     "ホスト名が分からない時はデフォルト値を返します",
     "ホスト名", "host", {"ipaddr", "[デフォルト値]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"マクロ文字列(s1 [, s2, ...])", "macstr",
     "文字列をマクロ文字列として処理し、結果を返します\r\n"
     "マクロ文字列は文字列中の $(xxxx) で xxxx の部分を式として処理します\r\n"
     "例\r\n"
     "　　マクロ文字列('$(氏名) 様の入院先は、$(病院名)です')\r\n"
     "　関数も使えます\r\n"
     "　　マクロ文字列('今日は $(date()) です')",
     "マクロ文字列", "macstr", {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"ms(s1 [, s2, ...])", "",
     "マクロ文字列() と同じです",
     "ms", nullptr, {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"変数(s1 [, s2, ...])", "var",
     "文字列 s1, ... を変数名と宣言します\r\n"
     "宣言した変数名は表のカラム名と同様に使えますが、表のカラム値でなく一時的に\r\n"
     "値を保持する入れ物と解釈されます",
     "変数", "var", {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"条件文字列(s1 [, s2, ...])", "condstr",
     "文字列を連結後、検索条件の条件文字列にエスケープします\r\n"
     "例　商品名が 「'80s ヒットソング」の時\r\n"
     "　　　検索件数('商品マスタ.商品名 = ' + 商品名)\r\n"
     "　　はＮＧなので、以下のようにする\r\n"
     "　　　検索件数('商品マスタ.商品名 = ' + condstr(商品名))",
     "条件文字列", "condstr", {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"cs(s1 [, s2, ...])", "",
     "条件文字列() と同じです",
     "cs", nullptr, {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"likestr(s1 [, s2, ...])", "ls",
     "文字列を連結後、LIKE の比較文字列にエスケープします\r\n"
     "'%' と '\\' の前に '\\' を付けます",
     "likestr", "ls", {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"likecmp(s1, s2)", "lc",
     "s1 が LIKE の比較文字列 s2 に合えば 1 を、そうでなければ 0 を返します",
     "likecmp", "lc", {"s1", "s2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"csvenc(s1 [, s2, ...])", "",
     "引数の文字列を CSV 形式の１行にして返します",
     "csvenc", nullptr, {"s1", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]", "[s7]", nullptr, nullptr, nullptr}},
    {"csvdec(csvstr, index[, カラム, ...])", "",
     "CSV 形式の文字列 csvstr を解釈し index 番目の文字列を返します\r\n"
     "先頭の分割文字列の index は 1 です\r\n"
     "カラム名が指定されたら取り出した値を順にセットします",
     "csvdec", nullptr, {"csvstr", "index", "[カラム]", "[カラム]", "[カラム]", "[カラム]", nullptr, nullptr, nullptr, nullptr}},
    {"resultcnt(rst)", "",
     "検索複数() の返り値 rst のレコード数を返します",
     "resultcnt", nullptr, {"rst", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"resultcsv(rst, index)", "",
     "検索複数() の返り値 rst の index 番目(先頭は1)を CSV 形式で返します\r\n"
     "返った CSV は csvdec() で分解できます",
     "resultcsv", nullptr, {"rst", "index", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"入力ファイル名()", "infilename",
     "CSV取込時のファイル名を返します\r\n"
     "CSV取込の取込時処理にsetvalue()と合わせて使うことでファイル名を\r\n"
     "データに含めることができます",
     "入力ファイル名", "infilename", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"表名()", "tabname",
     "処理中の表の名前を返します",
     "表名", "tabname", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"フォルダ名()", "folname",
     "処理中のフォルダの名前を返します",
     "フォルダ名", "folname", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"カラム名()", "colname",
     "処理中のカラムの名前を返します",
     "カラム名", "colname", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ユーザ名()", "username",
     "ログインしているユーザの名前を返します",
     "ユーザ名", "username", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"gset(変数名, 値 [, 変数名, 値, ...])", "",
     "変数名に値をセットします\r\n"
     "セットした変数名と値はプログラムが終了するまで保持されます\r\n"
     "値の参照は gget() で行います",
     "gset", "", {"変数名", "値", "[変数名]", "[値]", "[変数名]", "[値]", "[変数名]", "[値]", nullptr, nullptr}},
    {"gget(変数名 [,デフォルト値])", "",
     "gset() で設定した変数の値を返します\r\n"
     "変数名が gset() で設定されていない時はデフォルト値を返します",
     "gget", "", {"変数名", "[デフォルト値]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

// Commands that act on the program or its data, such as dialogs, record writes, mail, cards and
// folders, beside a few that only report state, such as count(). Unlike func_tab there is no
// caption record, so index 0 is already a command. Repeating arguments are written out as a fixed
// number of labels, optional ones in brackets: update has table, condition and three column and
// value pairs, 2 + 3 * 2 = 8 of the ten slots. In Shift_JIS the second byte of 表 is 0x5C, the
// backslash, so code that scans these texts must step by character, not by byte.
const func_tab_st cmd_tab[CmdTabCount] = {
    {"メッセージボックス(s, type)", "messagebox",
     "ウィンドウを表示し、s を表示します\r\n"
     "type の値でウィンドウのボタンが変わります\r\n"
     "    1=OK, 2=はい と いいえ, 3=はい と いいえ と キャンセル\r\n"
     "押されたボタンの文字列を返します",
     "メッセージボックス", "messagebox", {"s", "type", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"インプットボックス(見出し, 初期値, キャンセル値)", "inputbox",
     "ウィンドウを表示し、ユーザーの入力を待ちます\r\n"
     "見出しは入力領域の前に表示されます\r\n"
     "初期値はウィンドウが表示した時の入力領域に表示されます\r\n"
     "キャンセル値はキャンセルボタンが押された時に返る値です\r\n"
     "OKボタンが押された時は入力領域の値が返ります",
     "インプットボックス", "inputbox", {"見出し", "初期値", "キャンセル値", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"文書開き(文書名 [, 文書名, ...])", "docopen",
     "文書名をファイル名と解釈し、関連付けられたアプリで開きます\r\n"
     "複数の文書名が与えられた時は選択するメニューがポップアップします",
     "文書開き", "docopen", {"文書名", "[文書名]", "[文書名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"setvalue(カラム名, 値 [, カラム名, 値, ...])", "set",
     "検索したレコードのカラムの値を変更してディスクに書きます\r\n"
     "拡張カラムや他表のカラムに対しては、値のセットをはできるが、書込みはされません",
     "setvalue", "set", {"カラム名", "値", "[カラム名]", "[値]", "[カラム名]", "[値]", "[カラム名]", "[値]", nullptr, nullptr}},
    {"getvalue(カラム名)", "get",
     "カラム名で指定したカラムの値を返します",
     "getvalue", "get", {"カラム名", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"insert(表名, カラム名, 値 [, カラム名, 値, ...])", "",
     "表名で指定した表にレコードを追加します\r\n"
     "追加が成功した時は空の文字列、そうでない時はエラーの内容が返ります",
     "insert", nullptr, {"表名", "カラム名", "値", "[カラム名]", "[値]", "[カラム名]", "[値]", nullptr, nullptr, nullptr}},
    {"inserta(表名, カラム名リスト, 値リスト)", "",
     "表名で指定した表にレコードを追加します\r\n"
     "カラム名リスト、値リストはCSV形式です\r\n"
     "複数の値は、組込み関数 csvenc() でCSV形式の値リストにできます\r\n"
     "追加が成功した時は空の文字列、そうでない時はエラーの内容が返ります\r\n"
     "例)\r\n"
     "inserta('商品マスタ', '商品ID,商品名', csvenc('A01', 'りんご'))",
     "inserta", nullptr, {"表名", "カラム名リスト", "値リスト", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"update(表名, 条件, カラム名, 値 [, カラム名, 値, ...])", "",
     "表名で指定した表の条件に合うレコードの内容を更新します\r\n"
     "更新が成功した時は空の文字列、そうでない時はエラーの内容が返ります",
     "update", nullptr, {"表名", "条件", "カラム名", "値", "[カラム名]", "[値]", "[カラム名]", "[値]", nullptr, nullptr}},
    {"updatea(表名, 条件, カラム名リスト, 値リスト)", "",
     "表名で指定した表の条件に合うレコードの内容を更新します\r\n"
     "更新が成功した時は空の文字列、そうでない時はエラーの内容が返ります\r\n"
     "カラム名リスト、値リストはCSV形式です\r\n"
     "複数の値は、組込み関数 csvenc() でCSV形式の値リストにできます",
     "updatea", nullptr, {"表名", "条件", "カラム名リスト", "値リスト", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"delete(表名, 条件)", "",
     "表名で指定した表の条件に合うレコードを削除します\r\n"
     "削除が成功した時は空の文字列、そうでない時はエラーの内容が返ります",
     "delete", nullptr, {"表名", "条件", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ログ出力(レベル, 表名, 操作, メッセージ)", "logprint",
     "表 QvLog にログを出力します",
     "ログ出力", "logprint", {"レベル", "表名", "操作", "メッセージ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"再検索()", "research",
     "表を再検索します",
     "再検索", "research", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"メール送信(ホスト名, 差出人, 宛先, 件名, 本文 [,ポート番号, ユーザ名, パスワード])", "sendmail",
     "ホスト名を送信(SMTP)サーバとしてメールを送信します\r\n"
     "SMTP認証が必要な場合は、ポート番号、ユーザ名、パスワードを指定します",
     "メール送信", "sendmail", {"ホスト名", "差出人", "宛先", "件名", "本文", "[ポート番号]", "[ユーザ名]", "[パスワード]", nullptr, nullptr}},
    {"前後カラム値(カラム名, 移動数 [,デフォルト値])", "getrelval",
     "現在の行から移動数だけ離れた行のカラム値を返します\r\n"
     "移動数のマイナスはリストの前（上）、プラスは後ろ（下）に移動します\r\n"
     "存在しない行を指定した場合はデフォルト値を返します",
     "前後カラム値", "getrelval", {"カラム名", "移動数", "[デフォルト値]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"実行場面()", "scene",
     "実行場面を以下の文字列で返します\r\n"
     "　'メニュー'　'ドロップ'　'集計メニュー'\r\n"
     "　'編集前'　'編集後'　'削除'",
     "実行場面", "scene", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"count()", "",
     "処理中のレコードが何番目（先頭は1）かを返します",
     "count", nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"maxcount()", "",
     "対象のレコードの総数を返します",
     "maxcount", nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"lines(行, 列)", "",
     "CSV取込の処理の中で呼び出すと行と列で指定したセルの値を返します\r\n"
     "行、列の先頭は 1 です",
     "lines", nullptr, {"行", "列", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"cell(セル指定)", "",
     "CSV取込の処理の中で呼び出すとセル指定で指定したセルの値を返します\r\n"
     "セル指定はエクセルのように列をアルファベット、行を数字で表した文字列です\r\n"
     "cell(列, 行)のように列と行を別々に指定することも可能です\r\n"
     "行、列の先頭は 1 です",
     "cell", nullptr, {"セル指定", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"setcsv(定義番号, カウント)", "",
     "CSV取込の処理の中で呼び出すと定義番号で指定した取込定義に従い、\r\n"
     "カウンタで指定した回数繰り返した時の値をカラムにセットします\r\n"
     "カウンタは 1 からです\r\n"
     "全ての値が範囲内の時は空の文字列、そうでない時はエラーの内容が返ります",
     "setcsv", nullptr, {"定義番号", "カウンタ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"insertcsv()", "",
     "CSV取込の処理の中で呼び出すとその時の内容で表にレコードを追加します\r\n"
     "追加が成功した時は空の文字列、そうでない時はエラーの内容が返ります",
     "insertcsv", nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"フォルダ(フォルダ名)", "folder",
     "フォルダ名で指定したフォルダの処理を実行します\r\n"
     "フォルダ名はフォルダ・ツリーの先頭からのフルパスで指定します",
     "フォルダ", "folder", {"フォルダ名", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"印刷()", "print",
     "フォルダの処理から呼ぶと、表示中の結果を印刷します\r\n"
     "また、カード表示のボタンの処理から呼ぶと、表示中のカードを印刷します",
     "印刷", "print", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"カード保存()", "cardsave",
     "検索カード表示のボタンの処理から呼ぶと、表示中のカードの内容を保存します",
     "カード保存", "cardsave", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"カード追加()", "cardadd",
     "検索カード表示のボタンの処理から呼ぶと、表示中のカードの内容を追加します",
     "カード追加", "cardadd", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"カード保存無視()", "cardnosave",
     "検索カード表示のボタンの処理から呼ぶと、カードの保存ボタンを無効化します",
     "カード保存無視", "cardnosave", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"カード閉([フォルダ名])", "cardclose",
     "検索カード表示のボタンの処理から呼ぶと、カードを閉じます\r\n"
     "フォルダ名が指定されている場合、選択中のフォルダを切り替えます\r\n"
     "フォルダ名はフォルダ・ツリーの先頭からのフルパスで指定します",
     "カード閉", "cardclose", {"フォルダ名", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"cardbutton(b1, b2, b3, b4, b5, b6, b7, b8)", "",
     "検索カードの文字枠から呼ぶと、カード上部のボタンの有効／無効を設定できます\r\n"
     "引数 b1 から b8 は以下のボタンに対応し、0 で無効、それ以外で有効になります\r\n"
     "全部無効にするとボタンの領域が非表示になります\r\n"
     "　b1 : 閉じる\r\n"
     "　b2 : 前\r\n"
     "　b3 : 次\r\n"
     "　b4 : 保存\r\n"
     "　b5 : 追加\r\n"
     "　b6 : 配置変え\r\n"
     "　b7 : 印刷\r\n"
     "　b8 : 全表示",
     "cardbutton", nullptr, {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", nullptr, nullptr}},
    {"setnoleftclick([val])", "",
     "検索カードの文字枠から呼ぶと、文字枠がマウスの左ボタンに応答しなくなります\r\n"
     "val の値が 0 だと応答するようになり、省略するか 0 以外だと応答しなくなります",
     "setnoleftclick", nullptr, {"val", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"getchecked(名前)", "",
     "検索カード表示のボタンの処理から呼ぶと、チェックボックスの状態が返ります\r\n"
     "名前で指定した内容は、表示モードをチェックボックスにした文字枠の２行目と比較されます\r\n"
     "チェック有りだと 1, 無しだと 0 が返ります",
     "getchecked", nullptr, {"名前", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"getdroplist(名前)", "",
     "検索カード表示のボタンの処理から呼ぶと、ドロップリストで選択中の文字列が返ります\r\n"
     "名前で指定した内容は、表示モードをドロップリストにした文字枠の最終行と比較されます",
     "getdroplist", nullptr, {"名前", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"getfollist(フォルダ名)", "",
     "フォルダ名で指定したフォルダの直下のフォルダの名前の一覧を返します\r\n"
     "返されるフォルダの名前は改行で区切られます\r\n"
     "フォルダ名はフォルダ・ツリーの先頭からのフルパスで指定します",
     "getfollist", nullptr, {"フォルダ名", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"setfolcond(フォルダ名, cond)", "",
     "フォルダ名で指定したフォルダの条件を cond にします",
     "setfolcond", nullptr, {"フォルダ名", "cond", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"getprefol()", "",
     "直前のフォルダのパス名を返します",
     "getprefol", nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"getupfol()", "",
     "上位のフォルダのパス名を返します",
     "getupfol", nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"getrelfol([相対パス名])", "",
     "直前のフォルダからの相対パス名で指定したフォルダのパス名を返します",
     "getrelfol", nullptr, {"[相対パス名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"pathstr(フォルダ名)", "",
     "Talvenorのフォルダ名をフルパス用の文字列に変換して返します\r\n"
     "具体的にはフォルダ名中の '/' を '//' に変換します",
     "pathstr", nullptr, {"フォルダ名", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"readcsv(フォルダ名 [,CSVファイル名])", "csv取込",
     "フォルダ名で指定したフォルダのCSV取込ウィンドウを開きます\r\n"
     "フォルダ名はフォルダ・ツリーの先頭からのフルパスで指定します\r\n"
     "CSVファイル名はCSV取込ウィンドウを開いた時のファイル名になります",
     "readcsv", "csv取込", {"フォルダ名", "[CSVファイル名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

// Functions for extension formulas of summary columns; each description ends by saying so, and a
// new record should too. Index 0 is a real function here as well. Leaving out the range heading
// does not mean the same thing throughout: the texts of 集計累計, 集計累計比 and 集計構成比 then take all rows,
// while those of the 移動 and 部分 functions, 分散 and 標準偏差 look for the axis two before the named
// column. For the 移動 functions with n = 3, flag 1 leaves the first two rows of a range blank, and
// other values use the rows so far. CmdTabCount, FuncTabCount and SumTabCount must follow the
// number of records, since a larger count adds empty records at the end.
const func_tab_st sum_tab[SumTabCount] = {
    {"集計順位(見出し名)", "sumrank",
     "集計表示の時、「見出し名」で指定したカラムの順位を返します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計順位", "sumrank", {"見出し名", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"集計順位最後(見出し名)", "lastsumrank",
     "集計表示の時、「見出し名」で指定したカラムの順位の最下位を返します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計順位最後", "lastsumrank", {"見出し名", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"集計累計(見出し名 [,範囲見出し名])", "accumulatesum",
     "集計表示の時、処理中のカラムのひとつ上のカラムの値に\r\n"
     "「見出し名」で指定したカラムの値を加えた値を返します\r\n"
     "累計は「範囲見出し名」で指定した視点の内容が同じ行を範囲とします\r\n"
     "「範囲見出し名」が省略された場合は全行を範囲とします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計累計", "accumulatesum", {"見出し名", "[範囲見出し名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"集計累計比(見出し名 [,範囲見出し名])", "accsumrate",
     "集計表示の時、「見出し名」で指定したカラムの累計値の構成比を％で返します\r\n"
     "累計比は「範囲見出し名」で指定した視点の内容が同じ行を範囲とします\r\n"
     "「範囲見出し名」が省略された場合は全行を範囲とします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計累計比", "accsumrate", {"見出し名", "[範囲見出し名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"集計構成比(見出し名 [,範囲見出し名])", "sumrate",
     "集計表示の時、「見出し名」で指定したカラムの構成比を％で返します\r\n"
     "構成比は「範囲見出し名」で指定した視点の内容が同じ行を範囲とします\r\n"
     "「範囲見出し名」が省略された場合は全行を範囲とします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計構成比", "sumrate", {"見出し名", "[範囲見出し名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"移動累計(見出し名, n, フラグ [,範囲見出し名])", "movingsum",
     "「見出し名」で指定したカラムの移動累計を返します\r\n"
     "移動累計は「範囲見出し」で指定した視点の内容が同じ行を範囲とし、\r\n"
     "上から n で指定した行数の累計を求めます\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "行数が n に満たない場合、フラグが 1 の時は空白、それ以外はそこまでの行数の累計になります\r\n"
     "集計カラムの拡張の式でのみ有効",
     "移動累計", "movingsum", {"見出し名", "n", "フラグ", "[範囲見出し名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"移動平均(見出し名, n, フラグ [,範囲見出し名])", "movingave",
     "「見出し名」で指定したカラムの移動平均を返します\r\n"
     "移動平均は「範囲見出し」で指定した視点の内容が同じ行を範囲とし、\r\n"
     "上から n で指定した行数の平均を求めます\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "行数が n に満たない場合、フラグが 1 の時は空白、それ以外はそこまでの行数の平均になります\r\n"
     "集計カラムの拡張の式でのみ有効",
     "移動平均", "movingave", {"見出し名", "n", "フラグ", "[範囲見出し名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"分散(見出し名 [,範囲見出し名])", "varp",
     "「見出し名」で指定したカラムの分散を返します\r\n"
     "分散は「範囲見出し名」で指定した視点の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "分散", "varp", {"見出し名", "[範囲見出し名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"標準偏差(見出し名 [,範囲見出し名])", "stdevp",
     "「見出し名」で指定したカラムの標準偏差を返します\r\n"
     "標準偏差は「範囲見出し名」で指定した視点の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "標準偏差", "stdevp", {"見出し名", "[範囲見出し名]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"部分合計(見出し名 [,範囲見出し名, sw])", "psum",
     "「見出し名」で指定したカラムの合計を返します\r\n"
     "合計は「範囲見出し名」で指定したカラム迄の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "sw を省略せず値に 1 を指定したときは「範囲見出し名」で指定したカラムの内容だけで範囲の判定をします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "部分合計", "psum", {"見出し名", "[範囲見出し名]", "[sw]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"部分平均(見出し名 [,範囲見出し名, sw])", "pave",
     "「見出し名」で指定したカラムの平均を返します\r\n"
     "平均は「範囲見出し名」で指定したカラム迄の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "sw を省略せず値に 1 を指定したときは「範囲見出し名」で指定したカラムの内容だけで範囲の判定をします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "部分平均", "pave", {"見出し名", "[範囲見出し名]", "[sw]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"部分件数(見出し名 [,範囲見出し名, sw])", "",
     "「見出し名」で指定したカラムの件数を返します\r\n"
     "件数は「範囲見出し名」で指定したカラム迄の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "sw を省略せず値に 1 を指定したときは「範囲見出し名」で指定したカラムの内容だけで範囲の判定をします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "部分件数", "", {"見出し名", "[範囲見出し名]", "[sw]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"部分最大(見出し名 [,範囲見出し名, sw])", "pmax",
     "「見出し名」で指定したカラムの最大を返します\r\n"
     "最大は「範囲見出し名」で指定したカラム迄の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "sw を省略せず値に 1 を指定したときは「範囲見出し名」で指定したカラムの内容だけで範囲の判定をします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "部分最大", "pmax", {"見出し名", "[範囲見出し名]", "[sw]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"部分最小(見出し名 [,範囲見出し名, sw])", "pmin",
     "「見出し名」で指定したカラムの最小を返します\r\n"
     "最小は「範囲見出し名」で指定したカラム迄の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "sw を省略せず値に 1 を指定したときは「範囲見出し名」で指定したカラムの内容だけで範囲の判定をします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "部分最小", "pmin", {"見出し名", "[範囲見出し名]", "[sw]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"部分順位(見出し名 [,範囲見出し名, sw])", "prank",
     "「見出し名」で指定したカラムの順位を返します\r\n"
     "順位は「範囲見出し名」で指定したカラム迄の内容が同じ行を範囲とします\r\n"
     "「範囲見出し」が省略された場合は「見出し名」の２つ前の視点を探します\r\n"
     "sw を省略せず値に 1 を指定したときは「範囲見出し名」で指定したカラムの内容だけで範囲の判定をします\r\n"
     "集計カラムの拡張の式でのみ有効",
     "部分順位", "prank", {"見出し名", "[範囲見出し名]", "[sw]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"増減比率(見出し名, 種類, 閾値, 不能値)", "incdecrate",
     "「見出し名」で指定したカラムの増減比率を％で返します\r\n"
     "増減比率は指定したカラムの２つ前の視点の内容が同じ行を範囲とし、範囲の\r\n"
     "最後の行の値が、他の行の値に対してどのくらい増減したかを求めます\r\n"
     "比較する値は「種類」の値により次のようになります\r\n"
     "　1=直前の値（前回値）, 2=平均値, 3=先頭の値, 4=増減開始値\r\n"
     "「閾値」は種類が 4 の時に増減開始値を求める際の閾値です\r\n"
     "最後の行の値が無い時は負の「不能値」、比較する値が無い時は正の「不能値」を返します\r\n"
     "「不能値」の指定が無い時は空欄を返します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "増減比率", "incdecrate", {"見出し名", "種類", "閾値", "不能値", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"増減回数(見出し名, 種類, 閾値, 不能値)", "incdecfreq",
     "「見出し名」で指定したカラムの連続増減回数を返します\r\n"
     "増減回数は指定したカラムの２つ前の視点の内容が同じ行を範囲とし、範囲の\r\n"
     "最後の行から上方へ向かって該当カラムの大小を比較し、最初に決まった増減\r\n"
     "傾向が連続する回数を求めます\r\n"
     "比較する値は「種類」の値により次のようになります\r\n"
     "　1=直前の値（前回値）, 2=平均値\r\n"
     "値を比較する時、差分の絶対値の被比較値に対する割合の％が「閾値」よりも\r\n"
     "小さい場合は等しいと判定します\r\n"
     "等しいと判定された場合は、厳密に大小比較し、結果が増減傾向と同じであれば\r\n"
     "カウントし、そうでない時はスキップします\r\n"
     "増減傾向が決まっていない時は、保留し、増減傾向が決まった時点で同じ傾向の\r\n"
     "カウント分だけが加えられます\r\n"
     "最後の行の値が無い時は負の「不能値」、比較する値が無い時は正の「不能値」を返します\r\n"
     "「不能値」の指定が無い時は空欄を返します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "増減回数", "incdecfreq", {"見出し名", "種類", "閾値", "不能値", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"相関係数(見出し名1 [, 見出し名2])", "correl",
     "「見出し名1」と「見出し名2」で指定したカラムの相関係数を返します\r\n"
     "「見出し名2」を省略した場合は行番号を仮定します\r\n"
     "相関係数は指定したカラムの２つ前の視点の内容が同じ行を範囲とし計算します\r\n"
     "相関係数は -1 から 1 までの実数値をとり 1 に近い時は正の相関、\r\n"
     "-1 に近い時は負の相関があるといいます\r\n"
     "一般的に相関係数の値と相関の強さの次のように言われます\r\n"
     "　0.7 以上　=>　強い\r\n"
     "　0.4～0.7　=>　中程度の強さ\r\n"
     "　0.2～0.4　=>　弱い\r\n"
     "　0.2 以下　=>　ない\r\n"
     "集計カラムの拡張の式でのみ有効",
     "相関係数", "correl", {"見出し名1", "見出し名2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"集計カラム値(見出し名 [,集計回数] [,行数] [,デフォルト値])", "getsumval",
     "集計表示の時、「見出し名」で指定したカラムの値を返します\r\n"
     "集計回数は複数集計時における何回目の集計かを指定します\r\n"
     "集計回数の先頭は１で省略時は処理中のカラムの回数になります\r\n"
     "行数の先頭は１で省略時は処理中のカラムの行になります\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計カラム値", "getsumval", {"見出し名", "[集計回数]", "[行数]", "[デフォルト値]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"集計空白(見出し名 [,集計回数] [,行数])", "sumspace",
     "集計表示の時、「見出し名」で指定したカラムが空白かを返します\r\n"
     "集計回数は複数集計時における何回目の集計かを指定します\r\n"
     "集計回数の先頭は１で省略時は処理中のカラムの回数になります\r\n"
     "行数の先頭は１で省略時は処理中のカラムの行になります\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計空白", "sumspace", {"見出し名", "[集計回数]", "[行数]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"集計回数()", "sumcount",
     "処理中のカラムの集計回数を返します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "集計回数", "sumcount", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"最大集計回数()", "maxsumcount",
     "集計回数の最大を返します\r\n"
     "集計カラムの拡張の式でのみ有効",
     "最大集計回数", "maxsumcount", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};
