// Files for the reader tests: a temporary folder removed with the fixture, and records read as plain
// strings.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/CsvFile.h"
#include "rtl/CodePage.h"

using Records = std::vector<std::vector<std::string>>;

class CsvDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/talvenor_io_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes bytes to the file name (CP932; folders created as needed) and returns its path.
    AnsiString Write(const std::string& name, const std::string& bytes) {
        AnsiString path = AnsiString(dir_ + "/" + name);
        std::filesystem::path os(Cp932ToUtf8(path));
        std::filesystem::create_directories(os.parent_path());
        std::ofstream(os, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Every record that ReadLine delivers.
    static Records ReadAll(CCsvFile& csv) {
        Records records;
        TStringList list;
        while (csv.ReadLine(list)) {
            std::vector<std::string> fields;
            for (int i = 0; i < list.Count(); ++i) fields.push_back(list[i].str());
            records.push_back(fields);
            list.Clear();
        }
        return records;
    }

    // The records of bytes written to a file and read with the separator and encoding choice.
    Records Read(const std::string& bytes, char sep = ',', int encodeChoice = 0) {
        CCsvFile csv;
        EXPECT_TRUE(csv.Open(Write("in.csv", bytes), "rb"));
        csv.SetSepChar(sep);
        csv.SetEncodeType(encodeChoice);
        return ReadAll(csv);
    }

    std::string dir_;
};
