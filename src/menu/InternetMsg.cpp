/*
 * Hides the picture, requests it over HTTP and shows it from the reply callback. A failed request
 * or undecodable data leaves it hidden.
 */
#include "menu/InternetMsg.h"

#include "platform/net/HttpClient.h"

namespace {
constexpr double kPictureTimeout = 20.0;
// 2 shifted left by 20 is 2,097,152 bytes, or 2 MiB.
constexpr size_t kMaxPictureBytes = 2u << 20;
constexpr int kPlaceholderSide = 16;
}  // namespace

void InternetMsg::Start() {
    if (image) image->gameObject()->SetActive(false);
    HttpRequest request;
    request.url = url;
    request.timeout = kPictureTimeout;
    request.maxBytes = kMaxPictureBytes;
    Ref<InternetMsg> self(this);
    HttpClient::Shared().Get(request, [self](const HttpResponse& reply) {
        // The reply can arrive after the panel has gone.
        if (!self) return;
        if (!reply.ok) {
            Debug::LogWarning("InternetMsg: ", reply.error);
            return;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(reply.body.data());
        SpritePtr picture = Sprite::LoadPNGFromMemory(bytes, reply.body.size(), self->url);
        // What came back is not a picture (the loader has logged it and given its stand-in).
        if (!picture || (picture->width == kPlaceholderSide && picture->height == kPlaceholderSide &&
                         picture->GetPixel(0, 0) == Sprite::kPlaceholderColor))
            return;
        if (!self->image) return;
        self->image->texture = picture;
        self->image->gameObject()->SetActive(true);
    });
}
