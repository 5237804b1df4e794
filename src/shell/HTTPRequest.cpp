/*
 * Sends one HTTP request through the host layer and hands its reply text to the callback set with
 * setDelegate. requestUrl checks the scheme and builds the host request, adding a form body for
 * POST methods. Its completion calls didReceiveResponse, didReceiveData and
 * connectionDidFinishLoading in that order, or didFailWithError on a transport error. Once failed_
 * or finished_ is set, the finish and failure handlers do nothing more. The object must already be
 * owned by a std::shared_ptr when requestUrl runs, because the completion keeps it alive through
 * shared_from_this.
 */
#include "shell/HTTPRequest.h"

#include <cstdio>
#include <cstring>

#include "platform/RZ_kernel.h"

namespace {

// Characters that may stand in a URL as they are.
bool KeptInUrl(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("-._~!$&'()*+,;=:@/?#[]", c) != nullptr && c != 0;
}

// Each byte that is not kept becomes %XX in upper-case hex, so a multi-byte UTF-8 character yields
// one escape per byte; a space, for example, gives "%20".
std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (KeptInUrl(c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::string HTTPRequest::FormBody(const Body& body) {
    std::string out;
    for (const auto& [key, value] : body) {
        // The "&" goes before every pair but the first: {("a","1"),("b","x y")} gives
        // "a=1&b=x%20y".
        if (!out.empty()) out += '&';
        out += Escaped(key) + "=" + Escaped(value);
    }
    return out;
}

bool HTTPRequest::IsUtf8(const std::string& bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

bool HTTPRequest::requestUrl(const std::string& url, const Body* body, const std::string& type) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    host::HttpRequest request;
    request.method = type;
    request.url = url;
    request.timeout = kTimeout;
    request.max_body = kMaxReplyBytes;
    // rfind at position 0 is a prefix test, so any method starting with "POST" gets the form body;
    // other methods, or a null body, send none.
    if (type.rfind("POST", 0) == 0 && body != nullptr) request.body = FormBody(*body);
    receivedData_.clear();
    // The request lives until its completion has run.
    std::shared_ptr<HTTPRequest> self = shared_from_this();
    host::http_start(std::move(request), [self](const host::HttpResponse& response) {
        if (response.error != host::HTTP_OK) {
            self->didFailWithError(response.error_text);
            return;
        }
        self->didReceiveResponse(response);
        self->didReceiveData(response.body);
        self->connectionDidFinishLoading();
    });
    return true;
}

void HTTPRequest::didReceiveResponse(const host::HttpResponse& response) {
    response_ = response;
    response_.body.clear();
}

void HTTPRequest::didReceiveData(const std::string& bytes) {
    if (failed_) return;
    // The limit is checked before appending, so receivedData_ never exceeds kMaxReplyBytes: 60000
    // bytes held plus 6000 arriving is over 65536 and fails.
    if (receivedData_.size() + bytes.size() > kMaxReplyBytes) {
        didFailWithError("the reply is larger than 64 KiB");
        return;
    }
    receivedData_ += bytes;
}

void HTTPRequest::connectionDidFinishLoading() {
    if (failed_ || finished_) return;
    if (!IsUtf8(receivedData_)) {
        didFailWithError("the reply is not UTF-8 text");
        return;
    }
    // finished_ is set before the callback runs, so a repeated finish event during or after it is
    // ignored.
    finished_ = true;
    result_ = receivedData_;
    if (selector_) selector_(result_);
}

void HTTPRequest::didFailWithError(const std::string& description) {
    if (failed_ || finished_) return;
    failed_ = true;
    RZ_knlPrintk("[%s %s:%d] Error: %s\n", "HTTPRequest", "didFailWithError", __LINE__, description.c_str());
}
