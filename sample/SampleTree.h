// The bundled sample's folder tree: the tree file "<base>.fld" over the sample's tables 売上, 得意先 and
// 商品, written through the definitions' own stream and tree file, so that the program starts on folders
// that do what it is for: table folders with their display columns and relations, and below them
// condition, enumeration and period division folders.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;

// Writes "<baseName>.fld" into dir, whose record files it reads (the tables must be made first). The
// table folders name their files relative to dir, the program's working directory when it starts on
// "<dir>/<baseName>". False (said on standard error) when the tables cannot be read or the file written.
bool MakeSampleTree(const AnsiString& dir, const AnsiString& baseName);

// Adds a caption of a summary or of a summary column to list: stored name, heading, aggregate method (0
// count, 4 sum); a viewpoint or an integer column of the summary.
CCapInfo* AddCaption(CCapInfoList* list, const char* dbName, const char* heading, int method, bool viewpoint);
