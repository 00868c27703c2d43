// The QFont form of a font: a face the machine has is drawn with, a face it lacks gives way to the
// installed Japanese family, and that family stands behind every face.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "vcl/Font.h"
#include "vcl/QtText.h"

TEST(Font, AFaceTheMachineLacksGivesWayToTheJapaneseFamily) {
    const QString japanese = ToQString(DefaultJapaneseFontName());
    if (!QFontDatabase::families().contains(japanese) || !QFontDatabase::families().contains("DejaVu Sans"))
        GTEST_SKIP() << "needs the Japanese family and DejaVu Sans installed";
    struct Case {
        const char* name;
        QString drawnWith;
    } cases[] = {
        {"DejaVu Sans", "DejaVu Sans"},    // installed: drawn with it
        {"dejavu sans", "DejaVu Sans"},    // names match case aside
        {"No Such Face", japanese},        // lacking: the Japanese family alone
        {"@No Such Face", japanese},       // the vertical form of a lacking face
        {"Tahoma", QFontDatabase::families().contains("Tahoma") ? QString("Tahoma") : japanese},
    };
    for (const Case& k : cases) {
        TFont font;
        font.SetName(k.name);
        const QFont q = font.ToQFont();
        EXPECT_EQ(QFontInfo(q).family(), k.drawnWith) << k.name;
        EXPECT_EQ(q.families().last(), japanese) << k.name;
        if (k.drawnWith == japanese) { EXPECT_EQ(q.families(), QStringList{japanese}) << k.name; }
    }
}

// A family that two foundries make is offered by the font list only as "Family [Foundry]": chosen under that
// name, it is drawn with, not the Japanese family.
TEST(Font, AFaceNamedWithItsFoundryIsDrawnWith) {
    const QString japanese = ToQString(DefaultJapaneseFontName());
    QString listed;
    for (const QString& f : QFontDatabase::families())
        if (f.contains(QLatin1String(" [")) && !f.startsWith(japanese)) listed = f;
    if (listed.isEmpty() || !QFontDatabase::families().contains(japanese))
        GTEST_SKIP() << "needs a family listed with its foundry, and the Japanese family";
    TFont font;
    font.SetName(ToAnsi(listed));
    const QString drawn = QFontInfo(font.ToQFont()).family();
    EXPECT_TRUE(listed.startsWith(drawn)) << listed.toStdString() << " drawn with " << drawn.toStdString();
}
