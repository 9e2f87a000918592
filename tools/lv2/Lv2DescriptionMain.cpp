// quillmere-lv2-description: writes the LV2 bundle's Turtle files, manifest.ttl and Quillmere.ttl,
// from the parameter table, so that the ports hosts read are the ones the processing has.
#include "lv2/Lv2Ports.h"
#include "processor/ParameterTable.h"

#include "dsp/engine/NoteValues.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Both Turtle files start with these prefixes. The rdf prefix is not among them; it is added only
// to the plug-in description, whose scale points use rdf:value.
const char* const prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
                             "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                             "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n\n";

std::string quoted(const std::string& text)
{
    // Only the double quote and the backslash are escaped, so a"b becomes "a\"b".
    std::string result = "\"";
    for (const auto c : text)
        result += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return result + "\"";
}

// Turtle decimals: enough digits for the float to read back as itself.
std::string number(float value)
{
    // %.9g prints enough significant digits to round-trip a float. 2.0f prints as "2" and becomes
    // "2.0", which Turtle reads as a decimal rather than an integer. 0.1f prints as "0.100000001",
    // and exponent forms such as "1e-05" are kept as they are.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string result = text;
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string unitOf(const ParameterInfo& parameter)
{
    // Only these four unit strings map to an LV2 unit. Any other unit, including an empty one,
    // gives an empty string, and parameterPort then writes no units:unit.
    const std::string unit = parameter.unit;
    if (unit == "dB")
        return "units:db";
    if (unit == "ms")
        return "units:ms";
    if (unit == "%")
        return "units:pc";
    if (unit == "Hz")
        return "units:hz";
    return {};
}

std::vector<std::string> valueNames(std::size_t index)
{
    std::vector<std::string> names;
    // Labels exist only for the four parameters with discrete values, chosen by table index; the
    // count parameter is labelled "1" to "8". Every other index gets no names and so no scale
    // points.
    if (index == ParameterIndex::count)
        for (int taps = 1; taps <= 8; ++taps)
            names.push_back(std::to_string(taps));
    else if (index == ParameterIndex::shiftStyle)
        names.assign(shiftStyleTexts.begin(), shiftStyleTexts.end());
    else if (index == ParameterIndex::shiftPath)
        names.assign(shiftPathTexts.begin(), shiftPathTexts.end());
    else if (index == ParameterIndex::note)
        for (const auto& note : noteValues)
            names.emplace_back(note.name);
    return names;
}

std::string parameterPort(std::size_t index)
{
    // lv2:index is the parameter's position in parameterTable, so the table's order fixes the port
    // numbers. The fragment has no closing bracket or period; pluginDescription adds the
    // separators.
    const auto& parameter = parameterTable[index];
    std::ostringstream port;
    port << "        a lv2:InputPort , lv2:ControlPort ;\n"
         << "        lv2:index " << index << " ;\n"
         << "        lv2:symbol " << quoted(parameter.symbol) << " ;\n"
         << "        lv2:name " << quoted(parameter.name) << " ;\n"
         << "        lv2:default " << number(parameter.defaultValue) << " ;\n"
         << "        lv2:minimum " << number(parameter.minimum) << " ;\n"
         << "        lv2:maximum " << number(parameter.maximum);
    // Toggle ports are marked toggled and integer. Named ports are marked integer and enumeration,
    // which lets hosts show the scale point labels as a menu.
    if (parameter.kind == ParameterKind::toggle)
        port << " ;\n        lv2:portProperty lv2:toggled , lv2:integer";
    if (parameter.kind == ParameterKind::named)
        port << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
    if (const auto unit = unitOf(parameter); !unit.empty())
        port << " ;\n        units:unit " << unit;
    const auto names = valueNames(index);
    // The first label opens the lv2:scalePoint list and the later ones are joined by commas. Label
    // i sits at minimum + i, so with a minimum of 1 the label "3" gets rdf:value 3.0.
    for (std::size_t value = 0; value < names.size(); ++value)
        port << (value == 0 ? " ;\n        lv2:scalePoint " : " ,\n            ") << "[ rdfs:label "
             << quoted(names[value]) << " ; rdf:value "
             << number(parameter.minimum + static_cast<float>(value)) << " ]";
    return port.str();
}

// The text in more is appended verbatim after the name, so it must begin with " ;" to continue the
// same port statement.
std::string otherPort(const char* classes, std::uint32_t index, const char* symbol,
                      const char* name, const std::string& more = {})
{
    std::ostringstream port;
    port << "        a " << classes << " ;\n"
         << "        lv2:index " << index << " ;\n"
         << "        lv2:symbol " << quoted(symbol) << " ;\n"
         << "        lv2:name " << quoted(name) << more;
    return port.str();
}

std::string pluginDescription(const std::string& version)
{
    std::vector<std::string> ports;
    // Parameter ports come first so that their indices match their table positions. The other
    // ports take their indices from the Lv2Ports constants.
    for (std::size_t index = 0; index < parameterTable.size(); ++index)
        ports.push_back(parameterPort(index));
    // The host's bypass switch is an integer toggle port designated lv2:enabled, with a default of
    // 1, meaning on.
    ports.push_back(otherPort("lv2:InputPort , lv2:ControlPort", Lv2Ports::enabled, "enabled",
                              "Enabled",
                              " ;\n        lv2:designation lv2:enabled ;\n"
                              "        lv2:default 1 ;\n        lv2:minimum 0 ;\n"
                              "        lv2:maximum 1 ;\n"
                              "        lv2:portProperty lv2:toggled , lv2:integer"));
    // Latency is reported through this output port in frames, marked reportsLatency and hidden
    // from generic GUIs.
    ports.push_back(otherPort("lv2:OutputPort , lv2:ControlPort", Lv2Ports::latency, "latency",
                              "Latency",
                              " ;\n        lv2:designation lv2:latency ;\n"
                              "        lv2:portProperty lv2:reportsLatency , lv2:integer , "
                              "pprop:notOnGUI ;\n        units:unit units:frame"));
    // The tempo goes out on a control output in bpm; it is one of the ports the editor is notified
    // of below.
    ports.push_back(otherPort("lv2:OutputPort , lv2:ControlPort", Lv2Ports::tempo, "tempo", "Tempo",
                              " ;\n        units:unit units:bpm"));
    // The audio ports as two stereo groups, so that hosts see one stereo bus each way.
    const auto channel = [](const std::string& group, const char* side)
    { return " ;\n        pg:group <" + group + "> ;\n        lv2:designation pg:" + side; };
    const auto input = std::string(Lv2Ports::pluginUri) + "#input";
    const auto output = std::string(Lv2Ports::pluginUri) + "#output";
    ports.push_back(otherPort("lv2:InputPort , lv2:AudioPort", Lv2Ports::inputLeft, "in_left",
                              "Input Left", channel(input, "left")));
    ports.push_back(otherPort("lv2:InputPort , lv2:AudioPort", Lv2Ports::inputRight, "in_right",
                              "Input Right", channel(input, "right")));
    ports.push_back(otherPort("lv2:OutputPort , lv2:AudioPort", Lv2Ports::outputLeft, "out_left",
                              "Output Left", channel(output, "left")));
    ports.push_back(otherPort("lv2:OutputPort , lv2:AudioPort", Lv2Ports::outputRight, "out_right",
                              "Output Right", channel(output, "right")));
    // Host transport arrives as time:Position atoms on this optional control input.
    ports.push_back(otherPort("lv2:InputPort , atom:AtomPort", Lv2Ports::events, "events", "Events",
                              " ;\n        atom:bufferType atom:Sequence ;\n"
                              "        atom:supports time:Position ;\n"
                              "        lv2:designation lv2:control ;\n"
                              "        lv2:portProperty lv2:connectionOptional"));

    // In a version such as "1.2.3", dot is 1 and secondDot is 3, so lv2:minorVersion becomes "2"
    // and lv2:microVersion "3". The leading major number is not written.
    const auto dot = version.find('.');
    const auto secondDot = version.find('.', dot + 1);
    std::ostringstream ttl;
    // The document declares the project, the two port groups, and the plug-in with its ports, and
    // then the UI below.
    ttl << prefixes << "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n\n"
        << "<" << Lv2Ports::projectUri << ">\n"
        << "    a doap:Project ;\n"
        << "    doap:name \"Quillmere\" ;\n"
        << "    doap:license <https://www.gnu.org/licenses/gpl-3.0.html> ;\n"
        << "    doap:maintainer [\n"
        << "        foaf:name \"Tallowbark Industries\" ;\n"
        << "        foaf:homepage <https://tallowbark.org> ;\n"
        << "        foaf:mbox <mailto:quillmere@tallowbark.org>\n"
        << "    ] ;\n"
        << "    doap:release [\n"
        << "        a doap:Version ;\n"
        << "        doap:revision " << quoted(version) << "\n"
        << "    ] .\n\n"
        << "<" << input << ">\n"
        << "    a pg:InputGroup , pg:StereoGroup ;\n"
        << "    lv2:symbol \"input\" ;\n"
        << "    lv2:name \"Input\" .\n\n"
        << "<" << output << ">\n"
        << "    a pg:OutputGroup , pg:StereoGroup ;\n"
        << "    lv2:symbol \"output\" ;\n"
        << "    lv2:name \"Output\" .\n\n"
        << "<" << Lv2Ports::pluginUri << ">\n"
        << "    a lv2:Plugin , lv2:DelayPlugin ;\n"
        << "    pg:mainInput <" << input << "> ;\n"
        << "    pg:mainOutput <" << output << "> ;\n"
        << "    doap:name \"Quillmere\" ;\n"
        << "    lv2:project <" << Lv2Ports::projectUri << "> ;\n"
        << "    lv2:minorVersion " << version.substr(dot + 1, secondDot - dot - 1) << " ;\n"
        << "    lv2:microVersion " << version.substr(secondDot + 1) << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ,\n"
        << "        bufsz:boundedBlockLength ;\n"
        << "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui <" << Lv2Ports::uiUri << "> ;\n"
        << "    lv2:port [\n";
    // The port blocks are joined with "] , [", and the last one closes the lv2:port list with "]
    // .".
    for (std::size_t i = 0; i < ports.size(); ++i)
        ttl << ports[i] << (i + 1 < ports.size() ? "\n    ] , [\n" : "\n    ] .\n");

    // The editor hears of every control (and of the tempo, for its readout) through the host.
    ttl << "\n<" << Lv2Ports::uiUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch ;\n"
        << "    lv2:extensionData ui:idleInterface , ui:resize";
    // The UI is notified of every parameter port by symbol, plus the tempo, each with the float
    // protocol.
    std::vector<std::string> heard;
    for (const auto& parameter : parameterTable)
        heard.emplace_back(parameter.symbol);
    heard.emplace_back("tempo");
    for (const auto& symbol : heard)
        ttl << " ;\n    ui:portNotification [\n        ui:plugin <" << Lv2Ports::pluginUri
            << "> ;\n        lv2:symbol " << quoted(symbol)
            << " ;\n        ui:protocol ui:floatProtocol\n    ]";
    ttl << " .\n";
    return ttl.str();
}

std::string manifest()
{
    std::ostringstream ttl;
    // The "a lv2:Plugin" declaration and the "lv2:binary <...>" line are written in exactly the
    // forms that PluginHost's lv2UriOf and lv2BinaryOf search for in manifest.ttl.
    ttl << prefixes << "<" << Lv2Ports::pluginUri << ">\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary <Quillmere.so> ;\n"
        << "    rdfs:seeAlso <Quillmere.ttl> .\n\n"
        << "<" << Lv2Ports::uiUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <Quillmere_ui.so> ;\n"
        << "    rdfs:seeAlso <Quillmere.ttl> .\n";
    return ttl.str();
}

bool write(const std::string& path, const std::string& text)
{
    // A temporary file renamed into place: the build never sees half a description.
    const auto temporary = path + ".part";
    {
        // Binary mode writes the text byte for byte. The inner scope closes the stream before the
        // rename.
        std::ofstream file(temporary, std::ios::binary);
        file << text;
        if (!file.flush())
            return false;
    }
    // The rename reports success only when it returns 0; if it fails, false is returned and the
    // .part file stays behind.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, and a write failure exits with 1.
    if (argc != 3)
    {
        std::cerr << "usage: quillmere-lv2-description BUNDLE_FOLDER VERSION\n"
                     "Writes manifest.ttl and Quillmere.ttl into BUNDLE_FOLDER.\n";
        return 2;
    }
    const std::string bundle = argv[1];
    // Both texts are built before either is written. Quillmere.ttl is written before manifest.ttl,
    // and the first failing write stops the program before the second.
    for (const auto& [name, text] :
         {std::pair<std::string, std::string>{"Quillmere.ttl", pluginDescription(argv[2])},
          {"manifest.ttl", manifest()}})
        if (!write(bundle + "/" + name, text))
        {
            std::cerr << "quillmere-lv2-description: cannot write " << bundle << "/" << name
                      << ": check that the folder exists and is writable.\n";
            return 1;
        }
    return 0;
}
