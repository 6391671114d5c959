// The application-side sound wrapper: plays a wave file when the computer
// has a wave-output device.
#pragma once

#include "winapi/qarn_n_cst_media_sound.h"

class n_cst_media_sound : public qarn_n_cst_media_sound {
    Q_OBJECT
public:
    using qarn_n_cst_media_sound::qarn_n_cst_media_sound;

    // 0 after asking for the file to be played (synchronously, flags 0);
    // -1 for a null or all-blank name, or without a wave-output device. The
    // name is passed on unchanged; whether it played is not examined.
    Q_INVOKABLE qint16 of_play_wav(const QString& as_files);
};
