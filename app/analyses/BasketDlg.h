// TBasketDlg ("バスケット分析"): market-basket rules over the rows of the main view (CBasketAnalysis):
// the slip-number and item columns, the support, confidence and lift thresholds; 開始 runs the analysis
// on the GUI thread (its messages processed between steps), 中止 stops it after the current step, and the
// results fill the text page and the grids 単品, 組合数２, 組合数３ and 組合数４. A threshold that is not a
// number falls back to 50 %, 70 % and 1.0.
#pragma once
#include "rtl/Color.h"
#include "vcl/Form.h"

class CCapInfoList;
class CRuleFolder;
class CStringsList;
class TButton;
class TComboBox;
class TEdit;
class TPageControl;
class TRichEdit;
class TStrGridFrame;
class TUpDown;

class TBasketDlg : public TForm {
public:
    explicit TBasketDlg(QWidget* owner = nullptr);

    void SetData(CCapInfoList* caps, CStringsList* rows);
    // Fills both column boxes with the stored names of the folder's display columns.
    void SetRuleFolder(CRuleFolder* folder);
    void SetStripeColor(TColor color);

    void Button1Click();  // 開始
    void Button2Click();  // 閉じる
    void Button3Click();  // 中止

    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TComboBox* ComboBox1;  // 伝票番号カラム
    TComboBox* ComboBox2;  // 商品名カラム
    TEdit* Edit1;          // 支持度(%)
    TEdit* Edit2;          // 信頼度(%)
    TEdit* Edit3;          // リフト値
    TEdit* Edit4;          // 伝票数
    TEdit* Edit5;          // 商品数
    TEdit* Edit6;          // 足切数
    TPageControl* PageControl1;
    TRichEdit* RichEdit1;
    TStrGridFrame* Grids[4];  // 単品, 組合数２, 組合数３, 組合数４

    int AbortCount = 0;

private:
    void Compute();

    CRuleFolder* folder_ = nullptr;
    CCapInfoList* caps_ = nullptr;
    CStringsList* rows_ = nullptr;
};
