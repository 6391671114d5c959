/*
 * Describes four winmm.dll calls in a table and answers each with a fixed result; the parameters
 * are unnamed, so no body reads or changes them.
 */
#include "winapi/qarn_n_cst_media_sound.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_media_sound::declarations()
{
    static const DeclarationTable table = {
        {"sndplaysounda", "boolean", "string soundname, uint flags", "winmm.dll", "sndPlaySoundA", false},
        {"waveoutgetnumdevs", "uint", "", "winmm.dll", "waveOutGetNumDevs", false},
        {"mcigeterrorstringa", "boolean", "long dwerror, ref string lpstrbuffer, integer wlength", "winmm.dll", "mciGetErrorStringA", false},
        {"mcisendstringa", "long", "ref string lpstrcommand, ref string lpstrrtnstring, integer wrtnlength, uint hcallback", "winmm.dll", "mciSendStringA", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

bool qarn_n_cst_media_sound::sndplaysounda(QString, quint16)
{
    return notImplemented<bool>(false);
}

quint16 qarn_n_cst_media_sound::waveoutgetnumdevs()
{
    // Zero is an ordinary device count, so callers that test it first take their no-device path.
    return notImplemented<quint16>(0);
}

bool qarn_n_cst_media_sound::mcigeterrorstringa(qint32, QString&, qint16)
{
    return notImplemented<bool>(false);
}

qint32 qarn_n_cst_media_sound::mcisendstringa(QString&, QString&, qint16, quint16)
{
    // mciSendString reports success as zero, so the failure answer must be nonzero; lpstrrtnstring
    // keeps the caller's text.
    return notImplemented<qint32>(274);
}
