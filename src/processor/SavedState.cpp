#include "processor/SavedState.h"

#include "processor/ParameterTable.h"

#include <cctype>
#include <cmath>
#include <string_view>

namespace
{
// The saved state's element. The name is the one every saved project already holds, whatever it
// says: a reader that asked for another would lose them all.
constexpr const char* stateTag = "Orrery_XML";
// Which release wrote a state, so that a later one can tell. Readers look up the parameters'
// attributes by name and pass over this one, as over any they do not know.
constexpr const char* versionAttribute = "Quillmere_Version";
// The preset the values came from, and whether any has changed since it loaded; absent when they
// come from none.
constexpr const char* presetAttribute = "Quillmere_Preset";
constexpr const char* presetChangedAttribute = "Quillmere_Preset_Changed";
// Present (1) in a state whose host keeps the values as control ports too.
constexpr const char* portsAttribute = "Quillmere_Control_Ports";
// JUCE's binary XML block: this number, the text's length and the text with its zero byte.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

juce::String attributeName(const ParameterInfo& parameter)
{
    return juce::String(parameter.name).replaceCharacter(' ', '_');
}

// JUCE's XML reader has three faults that a damaged project could reach: it steps over a
// multi-byte sequence by its first byte alone, so text that is not valid UTF-8 makes it read past
// the end of the text; a processing instruction ("<?...?>") followed by text inside an element
// makes it loop for ever; and a character reference ("&#" and digits) that the end of the text
// cuts off makes it step over the end of the text. A saved state holds none of these (its only
// instruction is the declaration before the element, and JUCE closes every reference it writes), so
// such text is unreadable. The reader itself refuses text of length 0 or less.
bool isSafeForTheXmlReader(const char* text, int length)
{
    if (length <= 0)
        return true;
    if (!juce::CharPointer_UTF8::isValidString(text, length))
        return false;

    // The reader's text ends at the first zero byte, whatever the stored length says.
    auto view = std::string_view(text, static_cast<size_t>(length));
    view = view.substr(0, view.find('\0'));
    for (auto reference = view.find("&#"); reference != std::string_view::npos;
         reference = view.find("&#", reference + 2))
    {
        auto end = reference + 2;
        if (end < view.size() && (view[end] == 'x' || view[end] == 'X'))
            ++end;
        while (end < view.size() && std::isxdigit(static_cast<unsigned char>(view[end])) != 0)
            ++end;
        if (end == view.size())
            return false;
    }

    for (auto open = view.find('<'); open != std::string_view::npos;
         open = view.find('<', open + 1))
    {
        const auto next = open + 1 < view.size() ? view[open + 1] : '\0';
        if (next != '?' && next != '!')
            return view.find("<?", open) == std::string_view::npos;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> readElement(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 ||
        juce::ByteOrder::littleEndianInt(data) != binaryXmlMagic)
        return {};

    const auto* bytes = static_cast<const char*>(data);
    const auto storedLength = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    const auto length = juce::jmin(sizeInBytes - 8, storedLength);
    if (length <= 0 || !isSafeForTheXmlReader(bytes + 8, length))
        return {};

    auto xml = juce::parseXML(juce::String::fromUTF8(bytes + 8, length));
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(stateTag))
        return {};
    return xml;
}
} // namespace

std::optional<SavedState> SavedState::read(const void* data, int sizeInBytes)
{
    const auto xml = readElement(data, sizeInBytes);
    if (xml == nullptr)
        return {};

    SavedState state;
    for (const auto& parameter : parameterTable)
    {
        const auto name = attributeName(parameter);
        if (parameter.kind == ParameterKind::toggle)
        {
            const auto fallback = parameter.defaultValue != 0.0f ? 1 : 0;
            state.values.push_back(xml->getIntAttribute(name, fallback) != 0 ? 1.0f : 0.0f);
            continue;
        }
        auto value = xml->hasAttribute(name) ? xml->getDoubleAttribute(name)
                                             : static_cast<double>(parameter.defaultValue);
        // Text that is no number reads as 0; clamping in double keeps huge values finite.
        if (std::isnan(value))
            value = 0.0;
        state.values.push_back(
            static_cast<float>(juce::jlimit(static_cast<double>(parameter.minimum),
                                            static_cast<double>(parameter.maximum), value)));
    }
    state.preset = xml->getStringAttribute(presetAttribute);
    state.presetChanged = xml->getIntAttribute(presetChangedAttribute) != 0;
    state.portsHoldTheValues = xml->getIntAttribute(portsAttribute) != 0;
    return state;
}

void SavedState::write(juce::MemoryBlock& destination) const
{
    juce::XmlElement xml(stateTag);
    for (size_t index = 0; index < parameterTable.size() && index < values.size(); ++index)
    {
        const auto& parameter = parameterTable[index];
        if (parameter.kind == ParameterKind::toggle)
            xml.setAttribute(attributeName(parameter), values[index] != 0.0f ? 1 : 0);
        else
            xml.setAttribute(attributeName(parameter), static_cast<double>(values[index]));
    }
    xml.setAttribute(versionAttribute, QUILLMERE_VERSION);
    if (preset.isNotEmpty())
    {
        xml.setAttribute(presetAttribute, preset);
        xml.setAttribute(presetChangedAttribute, presetChanged ? 1 : 0);
    }
    if (portsHoldTheValues)
        xml.setAttribute(portsAttribute, 1);

    destination.reset();
    {
        juce::MemoryOutputStream out(destination, false);
        out.writeInt(static_cast<int>(binaryXmlMagic));
        out.writeInt(0);
        xml.writeTo(out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte(0);
    }
    // The text's length, now that it is known: everything after the two numbers but the zero.
    static_cast<juce::uint32*>(destination.getData())[1] =
        juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(destination.getSize() - 9));
}
