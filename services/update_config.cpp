/*
 * Turns the build's update macros into typed values; an unreadable key text gives nothing.
 */
#include "services/update_config.h"

namespace vellumkit {

UpdateServer BuiltInUpdateServer() { return {VELLUMKIT_UPDATE_HOST, VELLUMKIT_UPDATE_PORT}; }

std::optional<PublisherKey> BuiltInPublisherKey() {
  return ParsePublisherKey(VELLUMKIT_UPDATE_PUBLIC_KEY);
}

}  // namespace vellumkit
