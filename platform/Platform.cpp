#include "platform/Platform.h"

#include "engine/native/NativeBridge.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Application.h"
#include "platform/NativeStandIns.h"

namespace platform {

void Platform::Install() {
    engine::Application::SetIdentity({kIdentifier, kProductName, kVersion});
    engine::AppPaths::SetAppFolderName(kDataFolderName);
    engine::NativeBridge::SetStandIns(&NativeStandIns::Register);
}

}  // namespace platform
