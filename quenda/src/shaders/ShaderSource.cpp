#include "shaders/ShaderSource.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace quenda {
namespace {

// The standard inputs under the names shared shaders use.
const char* const kInputs =
    "#define HW_PERFORMANCE 1\n"
    "uniform vec3 iResolution;\n"
    "uniform float iTime;\n"
    "uniform float iTimeDelta;\n"
    "uniform int iFrame;\n"
    "uniform float iFrameRate;\n"
    "uniform vec4 iMouse;\n"
    "uniform vec4 iDate;\n"
    "uniform float iSampleRate;\n"
    "uniform vec3 iChannelResolution[4];\n"
    "uniform float iChannelTime[4];\n"
    "uniform sampler2D iChannel0;\n"
    "uniform sampler2D iChannel1;\n"
    "uniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n";

// Our entry point calls the author's with the pixel's centre in the plane's
// own pixels (vestaraPlace maps the target's onto them: the identity for a
// plane over all of it); the plane is shown opaque, as the sites that share
// these shaders show it, whatever alpha the shader leaves.
// A plane over all of the target takes the pixel's centre as it is: the
// map costs a light shader over the whole screen a good part of its time.
const char* const kEntryStart =
    "uniform mat3 vestaraPlace;\n"
    "out vec4 vestaraColor;\n"
    "void mainImage(out vec4 fragColor, in vec2 fragCoord);\n"
    "void main() {\n"
    "    vec4 color = vec4(0.0, 0.0, 0.0, 1.0);\n";
const char* const kPlacedCall = "    mainImage(color, (vestaraPlace * vec3(gl_FragCoord.xy, 1.0)).xy);\n";
const char* const kWholeCall = "    mainImage(color, gl_FragCoord.xy);\n";
const char* const kEntryEnd =
    "    vestaraColor = vec4(color.rgb, 1.0);\n"
    "}\n"
    "#line 1\n";

bool isName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The body declares `name` as a uniform of its own.
bool declares(const std::string& body, const std::string& name) {
    for (size_t at = body.find(name); at != std::string::npos; at = body.find(name, at + 1)) {
        if ((at > 0 && isName(body[at - 1])) || (at + name.size() < body.size() && isName(body[at + name.size()]))) {
            continue;
        }
        const size_t lineStart = body.rfind('\n', at);
        const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
        if (body.substr(from, at - from).find("uniform") != std::string::npos) return true;
    }
    return false;
}

// Reads digits at `at`; -1 when there are none.
int digitsAt(const std::string& s, size_t at, size_t& end) {
    end = at;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    if (end == at || end - at > 9) return -1;
    return std::atoi(s.substr(at, end - at).c_str());
}

// The line a log line names and where its message starts; false when it
// names none. Source string numbers (the leading 0) are ours, always 0.
bool locate(const std::string& line, int& number, size_t& message) {
    for (size_t at = line.find("0:"); at != std::string::npos; at = line.find("0:", at + 1)) {
        if (at > 0 && std::isdigit(static_cast<unsigned char>(line[at - 1]))) continue;
        size_t end = 0;
        const int n = digitsAt(line, at + 2, end);
        if (n < 0) continue;
        if (end < line.size() && line[end] == '(') {  // Mesa: 0:12(5):
            const size_t close = line.find(')', end);
            if (close == std::string::npos) continue;
            end = close + 1;
        }
        if (end >= line.size() || line[end] != ':') continue;
        number = n;
        message = end + 1;
        return true;
    }
    const size_t open = line.find("0(");
    if (open != std::string::npos) {  // NVIDIA: 0(12) :
        size_t end = 0;
        const int n = digitsAt(line, open + 2, end);
        if (n >= 0 && end < line.size() && line[end] == ')') {
            const size_t colon = line.find(':', end);
            if (colon != std::string::npos) {
                number = n;
                message = colon + 1;
                return true;
            }
        }
    }
    return false;
}

std::string trimmed(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
    return s.substr(from, to - from);
}

// "error: text" and "ERROR: text" read as "text".
std::string withoutSeverity(std::string text) {
    text = trimmed(text);
    for (const char* word : {"error:", "ERROR:", "error", "ERROR"}) {
        const std::string w(word);
        if (text.compare(0, w.size(), w) == 0) return trimmed(text.substr(w.size()));
    }
    return text;
}

}  // namespace

std::string ShaderSource::vertex(GlslDialect dialect) {
    return std::string(glslVersion(dialect)) +
           "in vec2 aPosition;\n"
           "void main() {\n"
           "    gl_Position = vec4(aPosition, 0.0, 1.0);\n"
           "}\n";
}

std::string ShaderSource::fragment(const std::string& text, const std::vector<std::string>& uniforms, bool placed,
                                   GlslDialect dialect) {
    std::string body = text;
    // A byte-order mark that an editor put first is not GLSL.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
    // Our version line stands first; the author's, if any, is blanked in place so the lines still count.
    for (size_t at = body.find("#version"); at != std::string::npos; at = body.find("#version", at + 1)) {
        const size_t lineStart = at == 0 ? 0 : body.rfind('\n', at - 1);
        const size_t from = at == 0 ? 0 : (lineStart == std::string::npos ? 0 : lineStart + 1);
        if (trimmed(body.substr(from, at - from)).empty()) {
            const size_t end = body.find('\n', at);
            body.replace(at, (end == std::string::npos ? body.size() : end) - at, "");
        }
    }
    std::string out = glslVersion(dialect);
    out += kInputs;
    for (const std::string& name : uniforms) {
        if (!declares(body, name)) out += "uniform float " + name + ";\n";
    }
    out += kEntryStart;
    out += placed ? kPlacedCall : kWholeCall;
    out += kEntryEnd;
    out += body;
    out += '\n';
    return out;
}

std::vector<ShaderProblem> ShaderSource::problems(const std::string& log) {
    std::vector<ShaderProblem> found;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        int number = 0;
        size_t message = 0;
        if (!locate(line, number, message)) continue;
        ShaderProblem p;
        p.line = number > 0 ? number : 1;
        p.text = withoutSeverity(line.substr(message));
        // The compiler giving up after the first errors tells the author nothing more.
        if (p.text.empty() || p.text.find("compilation terminated") != std::string::npos) continue;
        found.push_back(std::move(p));
    }
    if (found.empty() && !trimmed(log).empty()) found.push_back({1, withoutSeverity(trimmed(log))});
    return found;
}

}  // namespace quenda
