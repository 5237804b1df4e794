// The account gateway's reply path: status, header fields and body through the header check,
// the deciphering, the digest check and the JSON parse.
//
// Input: one mode byte, then
//   mode even: "<timestamp>\n<reply text>": the text is enciphered under the timestamp's key and
//     its digest put in the header, as the server does, so the mutated text reaches the JSON
//     parse; the mode's second bit asks for status 500 instead of 200.
//   mode odd: "<status>\n<Name: value lines>\n\n<body>" taken as it stands.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "account/ActiveUserEncryptNetwork.h"
#include "account/NRVEncryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    ActiveUserEncryptNetwork network;
    host::HttpResponse response;
    if (mode % 2 == 0) {
        const size_t cut = input.find('\n');
        const std::string timestamp = input.substr(0, cut);
        const std::string text = cut == std::string::npos ? "" : input.substr(cut + 1);
        const std::string key = ActiveUserEncryptNetwork::md5(timestamp).substr(0, 16);
        auto sealed = NRVEncryptor::encryptor().encryptionObject(text, 1, key);
        response.status = (mode & 2) ? 500 : 200;
        response.headers = {{"REQ-TIMESTAMP", timestamp}, {"Req-AuthKey", ActiveUserEncryptNetwork::md5(text)}};
        response.body = sealed && sealed->encryptedBase64String ? *sealed->encryptedBase64String : "";
        json_t* reply = network.replyFromResponse(response);
        // A reply that is valid UTF-8 and a JSON object comes back whole.
        json_t* direct = json_loadb(text.data(), text.size(), 0, nullptr);
        const bool object = json_is_object(direct) && NRVIsUTF8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        if (object != (reply != nullptr)) std::abort();
        if (reply != nullptr && !json_equal(reply, direct)) std::abort();
        json_decref(direct);
        json_decref(reply);
        return 0;
    }
    const size_t line = input.find('\n');
    response.status = std::strtol(input.substr(0, line).c_str(), nullptr, 10);
    const size_t head_end = line == std::string::npos ? std::string::npos : input.find("\n\n", line + 1);
    const std::string head = line == std::string::npos ? "" : input.substr(line + 1, head_end == std::string::npos ? std::string::npos : head_end - line - 1);
    response.body = head_end == std::string::npos ? "" : input.substr(head_end + 2);
    size_t at = 0;
    while (at < head.size()) {
        size_t end = head.find('\n', at);
        if (end == std::string::npos) end = head.size();
        const std::string field = head.substr(at, end - at);
        const size_t colon = field.find(':');
        if (colon != std::string::npos) {
            const size_t value = field.find_first_not_of(' ', colon + 1);
            response.headers.emplace_back(field.substr(0, colon), value == std::string::npos ? "" : field.substr(value));
        }
        at = end + 1;
    }
    json_decref(network.replyFromResponse(response));
    return 0;
}
