/*
 * Forwards name and tag queries to the owning GameObject, so gameObject_ must be set.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
