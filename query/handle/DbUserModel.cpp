// The process's user model as the database handles reach it.
#include "query/handle/DbUserModel.h"

namespace {
CDbUserModel* g_model = nullptr;
}

void SetDbUserModel(CDbUserModel* model) { g_model = model; }
CDbUserModel* GetDbUserModel() { return g_model; }
