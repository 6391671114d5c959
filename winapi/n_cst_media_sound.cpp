/*
 * Checks the name first, then the device count, and reaches sndplaysounda only when both pass.
 */
#include "winapi/n_cst_media_sound.h"

#include "runtime/strings.h"

qint16 n_cst_media_sound::of_play_wav(const QString& as_files)
{
    if (as_files.isNull() || rt::trim(as_files).isEmpty())
        return -1;
    quint16 flags = 0;
    quint16 devices = waveoutgetnumdevs();
    if (devices == 0)
        return -1;
    sndplaysounda(as_files, flags);
    return 0;
}
