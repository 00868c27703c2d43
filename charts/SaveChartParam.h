// TSaveChartParam: the settings of a chart picture as the chart output window keeps them: output (0 file,
// 1 clipboard), file format (0 SVG, 1 PDF, 2 bitmap), size (0 the chart's present size, 1 the width and
// height given) and the chooser's initial folder. Kept as the parameter text
// "output|format|size|width|height|folder|" (the folder an escaped field text) by a folder definition and
// for the rest of the run. ChartFileTarget decides what a file name gets written as. No Qt.
#pragma once
#include "rtl/AnsiString.h"

struct TSaveChartParam {
    int Output = 0;
    int Format = 0;
    int Size = 0;
    int Width = 440;
    int Height = 400;
    AnsiString InitialDir;

    // "%d|%d|%d|%d|%d|%s|" of the fields.
    AnsiString GetText() const;
    // Applies a parameter text: only fields ended by "|" count (double-byte characters stepped over); an
    // empty or non-numeric field keeps the value, as does a choice outside its items or a size outside
    // 1..10000; further fields are ignored.
    void SetText(const AnsiString& text);
};

// What a chart picture file is written as.
enum TChartFileKind { cfSvg, cfPdf, cfBmp, cfPng, cfJpg };

struct TChartFileTarget {
    AnsiString FileName;  // the name written
    TChartFileKind Kind = cfSvg;
    // The name was changed: a metafile name (".wmf", ".emf") written as SVG under ".svg", or an extension
    // no writer knows given the chosen format's.
    bool Renamed = false;
};

// The file a name stands for under the chosen format (0 SVG, 1 PDF, 2 bitmap): the extension decides for
// ".svg", ".pdf", ".bmp", ".png", ".jpg" and ".jpeg" (any letter case); ".wmf" and ".emf" become ".svg";
// a name without extension, or with another one, gets the chosen format's extension appended.
TChartFileTarget ChartFileTarget(const AnsiString& name, int format);
// The extension of a format item: ".svg", ".pdf" or ".bmp" (".svg" for any other item).
AnsiString ChartFormatExt(int format);
