/*
 * Sets the bounds of an interval and writes it as XML. Changing a bound marks the holding layer's
 * search index as stale, since that index is built from these times; an interval outside a layer
 * just takes the value.
 */
#include "timeline/XInterval.h"

#include <ostream>

#include "script/XUtil.h"
#include "timeline/XEffect.h"
#include "timeline/XLayer.h"

void XInterval::setStartTime(float start) {
    start_ = start;
    if (layer_) layer_->intervalsChanged();
}

void XInterval::setEndTime(float end) {
    end_ = end;
    if (layer_) layer_->intervalsChanged();
}

void XInterval::saveXML(std::ostream& os) const {
    os << "\t\t\t<Interval>\n" << std::flush;
    os << "\t\t\t\t<Start>" << start_ << "</Start>\n" << std::flush;
    os << "\t\t\t\t<End>" << end_ << "</End>\n" << std::flush;
    os << "\t\t\t\t<Effect>";
    if (effect_) os << XmlText(effect_->getName());
    os << "</Effect>\n" << std::flush;
    os << "\t\t\t</Interval>\n" << std::flush;
}
