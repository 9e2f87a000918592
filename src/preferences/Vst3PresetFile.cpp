/*
 * Builds and parses the bytes of a VST3 preset file. write() lays out the header, then the state,
 * then the chunk list. read() checks each header field and every offset against the data's size
 * before copying the state out. Both use the same file-scope sizes, so the layout is the same in
 * each direction.
 */
#include "preferences/Vst3PresetFile.h"

namespace
{
constexpr int classIdLength = 32;
// "VST3", the version, the class ID and the list's offset.
constexpr size_t headerSize = 4 + 4 + classIdLength + 8;
// "List" and the number of entries, then per entry an identifier, an offset and a size.
constexpr size_t listHeaderSize = 4 + 4;
constexpr size_t listEntrySize = 4 + 8 + 8;

juce::int64 int64At(const char* bytes)
{
    return static_cast<juce::int64>(juce::ByteOrder::littleEndianInt64(bytes));
}
} // namespace

juce::MemoryBlock Vst3PresetFile::write(const juce::MemoryBlock& componentState,
                                        const juce::String& classId)
{
    const auto stateSize = static_cast<juce::int64>(componentState.getSize());
    // The state follows the 48-byte header and the list follows the state. A 100-byte state puts
    // the list at 148 and makes a file of 148 + 8 + 2 × 20 = 196 bytes.
    const auto listOffset = static_cast<juce::int64>(headerSize) + stateSize;

    juce::MemoryOutputStream out;
    out.write("VST3", 4);
    out.writeInt(1);
    // A shorter ID is padded with '0' and a longer one is cut, so exactly 32 bytes are written.
    out.write(classId.paddedRight('0', classIdLength).substring(0, classIdLength).toRawUTF8(),
              classIdLength);
    out.writeInt64(listOffset);
    out.write(componentState.getData(), componentState.getSize());
    out.write("List", 4);
    out.writeInt(2);
    out.write("Comp", 4);
    out.writeInt64(static_cast<juce::int64>(headerSize));
    out.writeInt64(stateSize);
    // The controller keeps no state of its own.
    out.write("Cont", 4);
    out.writeInt64(listOffset);
    out.writeInt64(0);
    return out.getMemoryBlock();
}

std::optional<juce::MemoryBlock> Vst3PresetFile::read(const juce::MemoryBlock& file,
                                                      const juce::String& classId)
{
    const auto* bytes = static_cast<const char*>(file.getData());
    const auto size = static_cast<juce::int64>(file.getSize());
    // The version is not checked; the class ID must match character for character.
    if (size < static_cast<juce::int64>(headerSize) || std::memcmp(bytes, "VST3", 4) != 0 ||
        juce::String(bytes + 8, classIdLength) != classId)
        return {};

    const auto listOffset = int64At(bytes + 8 + classIdLength);
    if (listOffset < static_cast<juce::int64>(headerSize) ||
        listOffset > size - static_cast<juce::int64>(listHeaderSize) ||
        std::memcmp(bytes + listOffset, "List", 4) != 0)
        return {};
    // The count is read unsigned, so it cannot turn negative. Dividing the bytes left after the
    // list header by the entry size bounds it without any overflow.
    const auto entries = static_cast<juce::int64>(
        static_cast<juce::uint32>(juce::ByteOrder::littleEndianInt(bytes + listOffset + 4)));
    if (entries > (size - listOffset - static_cast<juce::int64>(listHeaderSize)) /
                      static_cast<juce::int64>(listEntrySize))
        return {};

    for (juce::int64 entry = 0; entry < entries; ++entry)
    {
        const auto* at = bytes + listOffset + static_cast<juce::int64>(listHeaderSize) +
                         entry * static_cast<juce::int64>(listEntrySize);
        // The first "Comp" entry gives the state, and entries with other identifiers are skipped.
        if (std::memcmp(at, "Comp", 4) != 0)
            continue;
        const auto offset = int64At(at + 4);
        const auto length = int64At(at + 12);
        // Comparing length with size - offset, rather than adding offset and length, cannot
        // overflow. A zero length at the very end gives an empty block.
        if (offset < 0 || length < 0 || offset > size || length > size - offset)
            return {};
        return juce::MemoryBlock(bytes + offset, static_cast<size_t>(length));
    }
    return {};
}

juce::String Vst3PresetFile::quillmereClassId()
{
    // JUCE's VST3 wrapper makes the component's class ID from two words of its own, then the
    // manufacturer's code ("TLBK") and the plug-in's ("QLWR").
    return "ABCDEF019182FAEB544C424B514C5752";
}
