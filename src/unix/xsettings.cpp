/*
 * Decodes a block of XSETTINGS bytes into a map from setting name to integer, string or colour.
 * ParseXSettings reads the header and then each entry in order through a Reader, which holds the
 * offset, the byte order and a failure flag that stays set. Failed reads return zero or empty
 * values, so the parser can test the flag once per entry and once at the end. The result is all or
 * nothing: a block cut short yields no map.
 */
#include "xsettings.h"

namespace {

enum SettingType : unsigned char { kInteger = 0, kString = 1, kColour = 2 };

// Reads the property front to back; every read checks that its bytes are
// there, and a failed read leaves the reader failed for good.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size)
        : myData(data),
          mySize(size)
    {
    }

    bool Failed() const { return myFailed; }
    void SetBigEndian(bool bigEndian) { myBigEndian = bigEndian; }

    unsigned char Byte()
    {
        const unsigned char* byte = Take(1);
        return byte != nullptr ? *byte : 0;
    }

    std::uint16_t Card16() { return static_cast<std::uint16_t>(Number(2)); }
    std::uint32_t Card32() { return Number(4); }

    void Skip(std::size_t count) { Take(count); }

    // A string of this length, then padding to a multiple of four bytes.
    std::string PaddedString(std::size_t length)
    {
        if (length > mySize - myOffset) {
            myFailed = true;
            return {};
        }
        const unsigned char* text = Take(length);
        // The outer remainder turns a padding of 4 into 0: a length of 5 skips 3 bytes, a length
        // of 8 skips none.
        Skip((4 - length % 4) % 4);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text), length)
                               : std::string();
    }

private:
    const unsigned char* Take(std::size_t count)
    {
        // myOffset never passes mySize, so this subtraction cannot wrap, whereas adding a huge
        // count to the offset could.
        if (myFailed || count > mySize - myOffset) {
            myFailed = true;
            return nullptr;
        }
        const unsigned char* taken = myData + myOffset;
        myOffset += count;
        return taken;
    }

    std::uint32_t Number(std::size_t bytes)
    {
        const unsigned char* data = Take(bytes);
        if (data == nullptr) {
            return 0;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // The most significant byte is taken first in either order. Bytes 01 02 in
            // little-endian order are read from index 1 down, giving 0x0201.
            const std::size_t index = myBigEndian ? i : bytes - 1 - i;
            value = (value << 8) | data[index];
        }
        return value;
    }

    const unsigned char* myData;
    std::size_t mySize;
    std::size_t myOffset = 0;
    bool myBigEndian = false;
    bool myFailed = false;
};

} // namespace

std::optional<XSettings> ParseXSettings(const unsigned char* data, std::size_t size)
{
    Reader reader(data, size);
    // The byte order is X's: 0 for least significant byte first, 1 for most.
    const unsigned char byteOrder = reader.Byte();
    if (byteOrder > 1) {
        return std::nullopt;
    }
    reader.SetBigEndian(byteOrder == 1);
    reader.Skip(3);
    reader.Card32(); // the manager's serial
    const std::uint32_t count = reader.Card32();
    XSettings settings;
    // Testing for failure here ends the loop soon after the data runs out, however large the count
    // claims to be.
    for (std::uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        const unsigned char type = reader.Byte();
        reader.Skip(1);
        std::string name = reader.PaddedString(reader.Card16());
        reader.Card32(); // the serial of the setting's last change
        XSettingValue value;
        switch (type) {
        case kInteger:
            value = static_cast<std::int32_t>(reader.Card32());
            break;
        case kString:
            value = reader.PaddedString(reader.Card32());
            break;
        case kColour: {
            XSettingColour colour{};
            colour.red = reader.Card16();
            colour.green = reader.Card16();
            colour.blue = reader.Card16();
            colour.alpha = reader.Card16();
            value = colour;
            break;
        }
        default:
            // The size of a value of unknown type is not known, so the start of the next entry
            // cannot be found.
            return std::nullopt;
        }
        // If a name occurs twice, the later value replaces the earlier one.
        settings.insert_or_assign(std::move(name), std::move(value));
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return settings;
}
