// The two save records, read from their JSON text, and the upload reply.
#include "FuzzTarget.h"
#include "data/CWebRequest.h"
#include "data/UserData.h"
#include "data/tbl_user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = FuzzText(data, size);
    std::string error;
    if (auto user = tbl_user::FromText(text, &error)) (void)user->ToString();
    if (auto state = UserData::FromText(text, &error)) (void)state->ToString();
    (void)webRet::FromText(text, &error);
    return 0;
}
