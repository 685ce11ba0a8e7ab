/*
 * Registers the camera modifiers with the factory by element name while static objects are
 * initialised.
 */
#include "modifiers/CameraFieldModifiers.h"

#include "modifiers/ModifierFactory.h"

namespace {
ModifierFactory::ObjectType& factory = ModifierFactory::Instance();
// The chain stops at the first Register() that yields false, leaving the names after it
// unregistered.
const bool registered =
    factory.Register("LinkToHFov", createProduct<BaseModifier, CameraFovhModifier>) &&
    factory.Register("LinkToVFov", createProduct<BaseModifier, CameraFovvModifier>) &&
    factory.Register("LinkToCameraPathPos", createProduct<BaseModifier, CameraPathPosModifier>) &&
    factory.Register("LinkToCameraPathLookAt", createProduct<BaseModifier, CameraPathLookAtModifier>) &&
    factory.Register("LinkToCameraPosition", createProduct<BaseModifier, CameraPosModifier>);
}  // namespace
