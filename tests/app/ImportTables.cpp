// ImportTables over the import worker tests' fixture.
#include "ImportTables.h"

#include "tests/io/ImportTestUtil.h"

// Turns a gtest fixture into an ordinary member object. The empty TestBody makes the class
// instantiable, the using declarations open the fixture's members to ImportTables, and
// ImportTables' constructor and destructor call SetUp and TearDown, since no test runner drives
// this object.
struct ImportTables::Impl : importtest::Fixture {
    void TestBody() override {}
    using importtest::Fixture::MakeTable;
    using importtest::Fixture::Rows;
    using importtest::Fixture::SetUp;
    using importtest::Fixture::TearDown;
    using importtest::Fixture::Write;
    using importtest::Fixture::folder;
    using importtest::Fixture::dir_;
};

ImportTables::ImportTables() : impl_(std::make_unique<Impl>()) {
    impl_->SetUp();
    SilentPrintErr = false;  // the dialog's boxes are answered by the tests
}
// TearDown runs while the fixture is still whole; impl_ is destroyed after this body. The
// destructor stands here because unique_ptr needs the complete Impl to delete it.
ImportTables::~ImportTables() { impl_->TearDown(); }

void ImportTables::MakeCustomers() {
    impl_->MakeTable("得意先", {{"得意先コード", OxrTypeKeyword},
                                {"得意先名", OxrTypeString},
                                {"地域", OxrTypeKeyword},
                                {"都道府県", OxrTypeKeyword},
                                {"担当者", OxrTypeString},
                                {"与信限度額", OxrTypeInt}});
}
// Points into impl_, so it is valid only while this object lives.
CRuleFolder* ImportTables::Folder() { return &impl_->folder; }
std::vector<std::string> ImportTables::Rows() { return impl_->Rows(); }
std::string ImportTables::Dir() { return impl_->dir_; }
AnsiString ImportTables::Write(const std::string& name, const std::string& bytes) { return impl_->Write(name, bytes); }
