#include "tools/courier-sandbox/CourierServices.h"

#include <QByteArray>

namespace
{
    // An ID3v2 tag followed by silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, mono):
    // a real, short MP3 file. The frame count tells the three sounds apart.
    std::string silentMp3(int frames)
    {
        QByteArray mp3("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
        QByteArray frame(417, '\0');
        frame.replace(0, 4, QByteArray("\xFF\xFB\x90\xC0", 4));
        mp3 += frame.repeated(frames);
        return mp3.toStdString();
    }
}

void registerSounds(httplib::Server &server)
{
    server.Get(R"(/+zubSounds/+(beepERR|beepOK|beepGata)\.mp3)", [](const httplib::Request &req, httplib::Response &res) {
        const std::string name = req.matches[1];
        const int frames = name == "beepERR" ? 3 : name == "beepOK" ? 2 : 4;
        res.set_content(silentMp3(frames), "audio/mpeg");
    });
}
