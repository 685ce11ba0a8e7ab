/*
 * Test doubles that add a line of text to one shared list when they are drawn, reset or applied,
 * so a test can check which calls came and in what order. Constants initialised at program start
 * put them in the factories, so a script reaches them through the ordinary loading path. Their XML
 * readers and writers use the same element names, which lets them take part in save and load tests
 * as well.
 */
#include "Recorders.h"

#include <sstream>

#include "core/XGlobalTimeManager.h"
#include "modifiers/ModifierFactory.h"
#include "modifiers/ModifierXml.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"

// The list lives for the whole process and clearRegistries does not empty it, so a test that
// compares all of it must clear it first.
std::vector<std::string>& recorded() {
    static std::vector<std::string> events;
    return events;
}

namespace {
// Stream formatting drops trailing zeros: 2.0f becomes "2" and 1.5f becomes "1.5".
std::string number(float v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

const bool registeredResource =
    ResourceFactory::Instance().Register("TestResource", createProduct<XResource, RecordingResource>);
const bool registeredModifier =
    ModifierFactory::Instance().Register("TestModifier", createProduct<BaseModifier, RecordingModifier>);
const bool registeredPostModifier =
    ModifierFactory::Instance().Register("TestPostModifier", createProduct<BaseModifier, RecordingPostModifier>);
}  // namespace

void RecordingResource::draw() {
    recorded().push_back("draw:" + getName() + "@" + number(XGlobalTimeManager::EffectTime) + "/" +
                         number(XGlobalTimeManager::TotalEffectTime));
}

void RecordingResource::resetResource() { recorded().push_back("reset:" + getName()); }

void RecordingResource::saveXML(std::ostream& os) {
    writeOpen(os, "TestResource");
    writeText(os, "Name", getName());
    writeText(os, "Value", value);
    writeClose(os, "TestResource");
}

void RecordingResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    value = node->findElement("Value");
    this->basePath = basePath;
}

void RecordingModifier::ModifyResource(XResource*, float t) {
    getInterpolator()->getValue(t, &value);
    recorded().push_back(std::string(getApplyMode() == PRE_MODIFIER ? "pre:" : "post:") + label + "@" + number(t));
}

void RecordingModifier::loadXMLNode(XmlNode* node) {
    label = ModifierXml::readText(node, "Label");
    rebuildInterpolator(XINTERP_FLOAT, ModifierXml::readFloat(node, "ValueStart"),
                        ModifierXml::readFloat(node, "ValueEnd"), ModifierXml::readCurve(node));
}

void RecordingModifier::saveXML(std::ostream& os) {
    // The mode picks the element name, so a post modifier is saved under the key that creates one
    // again.
    ModifierXml::Writer w(os, getApplyMode() == PRE_MODIFIER ? "TestModifier" : "TestPostModifier");
    w.text("Label", label);
    float start = 0, end = 0;
    getInterpolator()->getInitValue(&start);
    getInterpolator()->getEndValue(&end);
    w.value("ValueStart", start);
    w.value("ValueEnd", end);
    w.curve(getInterpolator());
}
