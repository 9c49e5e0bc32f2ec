#pragma once

#include <optional>

#include "services/update_exchange.h"
#include "services/update_signature.h"

namespace vellumkit {

// The update server this build asks (the build's VELLUMKIT_UPDATE_HOST and
// VELLUMKIT_UPDATE_PORT).
UpdateServer BuiltInUpdateServer();

// The publisher whose signature every download must carry (the build's
// VELLUMKIT_UPDATE_PUBLIC_KEY); nothing when the build names none, and then no download is
// ever accepted.
std::optional<PublisherKey> BuiltInPublisherKey();

}  // namespace vellumkit
