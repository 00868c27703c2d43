// The record-file tests run without flushing to the disk: a flush costs milliseconds, and thousands of
// single changes would make the suite slow. The crash tests turn flushes on where they matter; there
// FaultFileSystem stands in for the disk.
#include <gtest/gtest.h>

#include "recfile/engine/Tunables.h"

namespace {
class NoDiskFlushes : public ::testing::Environment {
public:
    void SetUp() override { SyncMode_OX = 0; }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NoDiskFlushes);
}  // namespace
