/*
 * Writes a case's charset and input into a temporary folder that lives until the decoder has
 * returned.
 */
#include "DecodeCase.h"

DecoderRun RunDecodeCase(const DecodeCase& c, std::vector<std::string> options)
{
    const TempFolder folder;
    options.insert(options.end(),
                   {"-w", std::to_string(c.width), "--buffer-size", std::to_string(c.bufferSize),
                    "-c", folder.write("t.charset", c.charset), folder.write("in", c.input)});
    return RunDecoder({options});
}
