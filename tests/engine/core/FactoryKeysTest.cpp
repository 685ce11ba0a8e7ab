// Every key of the three factories, and the bundled show using each of the
// resource and modifier keys at least once.
#include <gtest/gtest.h>

#include <set>

#include "Registries.h"
#include "modifiers/ModifierFactory.h"
#include "resources/ResourceFactory.h"
#include "quenda/Seams.h"
#include "script/XmlTree.h"

namespace {

// One row of expectations: what a modifier freshly made from the key must report about itself.
struct ModifierKey {
    const char* key;
    ModifType type;
    ApplyModeType mode;
};

// Three keys expect the same MODIF_POSITION: LinkToCameraPathPos, LinkToObjPosition and
// LinkObjToPathPos. The type check can't tell their classes apart, so a mix-up among those three
// would pass. Both the factory test and the bundled show test walk this table, so a new row also
// needs its key under a Modifiers node of the show.
const ModifierKey kModifiers[] = {
    {"LinkToHFov", MODIF_CAMERA_HFOV, PRE_MODIFIER},
    {"LinkToVFov", MODIF_CAMERA_VFOV, PRE_MODIFIER},
    {"LinkToLookAt", MODIF_CAMERA_LOOKAT, PRE_MODIFIER},
    {"LinkToCameraPathPos", MODIF_POSITION, PRE_MODIFIER},
    {"LinkToCameraPosition", MODIF_CAMERA_POSITION, PRE_MODIFIER},
    {"LinkEffectsToRTT", MODIF_EFFECTS_TO_RTT, PRE_MODIFIER},
    {"LinkToObjAnimation", MODIF_ANIMATION, PRE_MODIFIER},
    {"LinkToCloneObject", MODIF_CLONE, PRE_MODIFIER},
    {"LinkToObjFlatRender", MODIF_FLAT, PRE_MODIFIER},
    {"LinkToLight", MODIF_LIGHT, POST_MODIFIER},
    {"LinkToObjPosition", MODIF_POSITION, PRE_MODIFIER},
    {"LinkToRotation", MODIF_ROTATION, PRE_MODIFIER},
    {"LinkToTexture", MODIF_TEXTURE, PRE_MODIFIER},
    {"LinkToObjWireFrame", MODIF_WIREFRAME, PRE_MODIFIER},
    {"LinkToObjXplode", MODIF_XPLODE, PRE_MODIFIER},
    {"LinkObjToPathPos", MODIF_POSITION, PRE_MODIFIER},
    {"LinkToPlane2dGlow", MODIF_PLANE2D_GLOW, POST_MODIFIER},
    {"LinkToPlane2dPosition", MODIF_PLANE2D_POSITION, PRE_MODIFIER},
    {"LinkToPlane2dRadialBlur", MODIF_PLANE2D_RADIALBLUR, POST_MODIFIER},
    {"LinkToPlane2dRotation", MODIF_PLANE2D_ROTATION, PRE_MODIFIER},
    {"LinkToPlane2dScale", MODIF_PLANE2D_SCALE, PRE_MODIFIER},
    {"LinkToScratching", MODIF_SCRATCHING, PRE_MODIFIER},
    {"LinkToGlobalAlpha", MODIF_GLOBAL_ALPHA, PRE_MODIFIER},
    {"LinkVertexObjToAtractor", MODIF_VERTEX_ATRACTOR, PRE_MODIFIER},
    {"LinkToCameraPathLookAt", MODIF_CAMERA_PATH_LOOKAT, PRE_MODIFIER},
};

// The type string is written out because it can't be derived from the key: AABBOctree reports
// OCTREE, not its own name in capitals. As with the modifiers, each row is checked against the
// factory and against the bundled show.
const struct {
    const char* key;
    ResourceType type;
    const char* typeString;
} kResources[] = {
    {"Texture", XRES_TEXTURE, "TEXTURE"},          {"Object", XRES_OBJECT, "OBJECT"},
    {"AABBOctree", XRES_OCTREE, "OCTREE"},         {"Path", XRES_PATH, "PATH"},
    {"Material", XRES_MATERIAL, "MATERIAL"},       {"RenderTexture", XRES_RENDERTEXTURE, "RENDERTEXTURE"},
    {"Camera", XRES_CAMERA, "CAMERA"},             {"Plane2D", XRES_PLANE2D, "PLANE2D"},
    {"System", XRES_SYSTEM, "SYSTEM"},             {"SoundTrack", XRES_SOUNDTRACK, "SOUNDTRACK"},
    {"Light", XRES_LIGHT, "LIGHT"},                {"LoadingTexture", XRES_LOADINGTEXTURE, "LOADINGTEXTURE"},
    {"ParticleSystem", XRES_PARTICLESYSTEM, "PARTICLESYSTEM"}, {"Plane3D", XRES_PLANE3D, "PLANE3D"},
    {"Atractor", XRES_ATRACTOR, "ATRACTOR"},       {"ShaderPlane", XRES_SHADERPLANE, "SHADERPLANE"},
};

TEST(FactoryKeys, EveryModifierKeyMakesItsClass) {
    for (const ModifierKey& k : kModifiers) {
        BaseModifier* m = ModifierFactory::Instance().CreateObject(k.key);
        EXPECT_EQ(m->getType(), k.type) << k.key;
        EXPECT_EQ(m->getApplyMode(), k.mode) << k.key;
        // A new modifier starts without an interpolator; the factory alone doesn't attach one.
        EXPECT_EQ(m->getInterpolator(), nullptr) << k.key;
        delete m;
    }
}

TEST(FactoryKeys, EveryResourceKeyMakesItsClass) {
    for (const auto& k : kResources) {
        XResource* r = ResourceFactory::Instance().CreateObject(k.key);
        EXPECT_EQ(r->getType(), k.type) << k.key;
        EXPECT_EQ(r->getTypeString(), k.typeString) << k.key;
        // The key selects the class only and doesn't become the name, which stays empty until
        // something sets it.
        EXPECT_EQ(r->getName(), "") << k.key;
        delete r;
    }
}

// Walks the tree depth first and gathers the names of the direct children of Resources and
// Modifiers nodes. The two flags describe the node passed in and are worked out anew at each
// level, so they don't reach grandchildren: in Resources > Texture > Name, Texture is inserted but
// Name is not, because the call for Texture passes false. The sets merge repeated keys and several
// blocks of the same kind.
void collect(const XmlNode* node, bool inResources, bool inModifiers, std::set<std::string>& resources,
             std::set<std::string>& modifiers) {
    for (const XmlNode* child : node->getChildren()) {
        if (inResources) resources.insert(child->getName());
        if (inModifiers) modifiers.insert(child->getName());
        collect(child, child->getName() == "Resources", child->getName() == "Modifiers", resources, modifiers);
    }
}

TEST(FactoryKeys, TheBundledShowUsesEveryResourceAndModifierKey) {
    // Set before the script is read so that it covers the load; reset() at the end keeps it from
    // leaking into later tests.
    quenda::seams::throwOnFatal();
    XmlTree tree;
    tree.loadXMLFromFile(fixturePath("shows/sample/script/demo.zrk").c_str());
    std::set<std::string> resources, modifiers;
    // Both flags start false because the root is itself neither block.
    collect(tree.getXmlTreeRoot(), false, false, resources, modifiers);
    // The check goes one way: a key that the show uses but the tables lack goes unnoticed here.
    for (const auto& k : kResources) EXPECT_TRUE(resources.count(k.key)) << k.key;
    for (const ModifierKey& k : kModifiers) EXPECT_TRUE(modifiers.count(k.key)) << k.key;
    quenda::seams::reset();
}

}  // namespace
