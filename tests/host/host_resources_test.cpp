// The resources the Windows executable carries: its icon and its application manifest.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>

#include <map>
#include <utility>
#include <vector>

namespace morvik {
namespace {

// A file that cannot be opened reads as empty, so an unreadable icon stops at the first size
// check.
QByteArray resourceFile(const char* name) {
    QFile file(QStringLiteral(MORVIK_SOURCE_DIR "/host/resources/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads at a byte offset, little-endian whatever the machine's own order. There is no range check:
// the caller must have made sure that the bytes exist.
quint16 word(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 dword(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

TEST(HostResources, TheIconGroupHoldsNineThirtyTwoBitImagesFromSixteenTo256Pixels) {
    const QByteArray icon = resourceFile("morvik_school_erp.ico");
    ASSERT_GE(icon.size(), 6);
    ASSERT_EQ(word(icon, 0), 0);
    ASSERT_EQ(word(icon, 2), 1) << "an icon, not a cursor";
    const int count = word(icon, 4);
    // A 6-byte header is followed by 16 bytes per image, so nine images need at least 6 + 144 =
    // 150 bytes before any pixel data.
    ASSERT_GE(icon.size(), 6 + 16 * count);

    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        // One byte cannot hold 256, so the format writes it as 0. The cast keeps 128 from turning
        // negative where char is signed.
        const int width = static_cast<unsigned char>(icon[entry]) == 0 ? 256 : static_cast<unsigned char>(icon[entry]);
        const int height =
            static_cast<unsigned char>(icon[entry + 1]) == 0 ? 256 : static_cast<unsigned char>(icon[entry + 1]);
        EXPECT_EQ(width, height);
        EXPECT_EQ(word(icon, entry + 6), 32) << width << " px: bits per pixel in the directory";
        const quint32 length = dword(icon, entry + 8);
        const quint32 offset = dword(icon, entry + 12);
        // Both numbers are widened before the addition, since a 32-bit sum could wrap round and
        // pass. mid() would silently cut an image that runs past the end.
        ASSERT_LE(qsizetype(offset) + qsizetype(length), icon.size()) << width << " px";
        const QByteArray image = icon.mid(offset, length);
        // Images may be stored either as whole PNG files or as bitmaps without a file header, and
        // only the first bytes tell which.
        if (image.startsWith("\x89PNG")) {
            const QImage png = QImage::fromData(image, "PNG");
            EXPECT_EQ(png.size(), QSize(width, width)) << "PNG image of " << width << " px";
            EXPECT_TRUE(png.hasAlphaChannel()) << width << " px";
        } else {
            // A device-independent bitmap: its height counts the colour and the mask rows.
            ASSERT_GE(image.size(), 40) << width << " px";
            EXPECT_EQ(dword(image, 0), 40u) << width << " px: BITMAPINFOHEADER";
            EXPECT_EQ(int(dword(image, 4)), width);
            // A 16 px image therefore states a height of 32.
            EXPECT_EQ(int(dword(image, 8)), 2 * width);
            EXPECT_EQ(word(image, 14), 32) << width << " px: bits per pixel of the bitmap";
            // The mask has one bit per pixel, and its rows are padded to four bytes: width 20
            // gives 51 / 32 * 4 = 4 bytes, width 48 gives 79 / 32 * 4 = 8.
            const qsizetype maskRow = (width + 31) / 32 * 4;
            // For 16 px that is 40 + 1024 + 64 = 1128 bytes: header, colour rows, mask rows.
            EXPECT_GE(image.size(), 40 + width * width * 4 + maskRow * width) << width << " px";
        }
        sizes.push_back(width);
    }
    // Comparing the whole list also fixes the order of the directory and rules out duplicates.
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 128, 256}));
}

TEST(HostResources, TheManifestIsWellFormedAndEachSettingSitsInTheNamespaceWindowsReads) {
    QXmlStreamReader xml(resourceFile("morvik_school_erp.manifest"));
    // (namespace, element) -> text, and the attributes of the elements that carry theirs.
    std::map<std::pair<QString, QString>, QString> settings;
    // These stay empty when their element is absent, so the comparisons at the end catch a missing
    // element as well as a wrong value.
    QString executionLevel;
    QString uiAccess;
    QString commonControls;
    QStringList systems;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"requestedExecutionLevel") {
            executionLevel = attributes.value(QLatin1StringView("level")).toString();
            uiAccess = attributes.value(QLatin1StringView("uiAccess")).toString();
        } else if (name == u"assemblyIdentity" &&
                   attributes.value(QLatin1StringView("name")) == u"Microsoft.Windows.Common-Controls") {
            commonControls = attributes.value(QLatin1StringView("version")).toString();
        } else if (name == u"supportedOS") {
            systems << attributes.value(QLatin1StringView("Id")).toString();
        } else if (xml.namespaceUri().startsWith(u"http://schemas.microsoft.com/SMI/")) {
            // The right side is evaluated first and leaves the reader on the end tag of the same
            // element, so the namespace read for the key is still the right one. A child element
            // inside a setting raises a reader error.
            settings[{xml.namespaceUri().toString(), name}] = xml.readElementText();
        }
    }
    // The loop ends on an error just as it does at the end of the document, so what was collected
    // counts only after this check.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();

    const std::map<std::pair<QString, QString>, QString> expected{
        {{QStringLiteral("http://schemas.microsoft.com/SMI/2005/WindowsSettings"), QStringLiteral("dpiAware")},
         QStringLiteral("true/pm")},
        {{QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings"), QStringLiteral("dpiAwareness")},
         QStringLiteral("PerMonitorV2")},
        {{QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings"), QStringLiteral("longPathAware")},
         QStringLiteral("true")},
        {{QStringLiteral("http://schemas.microsoft.com/SMI/2017/WindowsSettings"), QStringLiteral("gdiScaling")},
         QStringLiteral("true")},
        {{QStringLiteral("http://schemas.microsoft.com/SMI/2020/WindowsSettings"), QStringLiteral("heapType")},
         QStringLiteral("SegmentHeap")},
    };
    // Equality of the maps fails on an extra setting, or on a known one in another namespace, not
    // just on a wrong value.
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(executionLevel, "asInvoker");
    EXPECT_EQ(uiAccess, "false");
    EXPECT_EQ(commonControls, "6.0.0.0");
    // Windows 7, 8, 8.1 and 10/11.
    EXPECT_EQ(systems, (QStringList{QStringLiteral("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"),
                                    QStringLiteral("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"),
                                    QStringLiteral("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"),
                                    QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")}));
}

} // namespace
} // namespace morvik
