#pragma once

#include "trivetutils/File.h"

#include <cstdint>

namespace Trivet3D
{
	//! Bounds of the engine's binary readers: what a file still holds, checked before a count is trusted.
	namespace BinaryBounds
	{
		//! The bytes between the file's position and its end.
		inline uint64_t Remaining( Trivet::Utils::File & p_file )
		{
			uint64_t l_uiLength = p_file.GetLength();
			uint64_t l_uiPosition = p_file.Tell();
			return l_uiLength > l_uiPosition ? l_uiLength - l_uiPosition : 0;
		}

		//! Whether p_uiCount records of at least p_uiMinRecordBytes bytes each can still be in the file.
		inline bool CountFits( Trivet::Utils::File & p_file, uint64_t p_uiCount, uint64_t p_uiMinRecordBytes )
		{
			return p_uiMinRecordBytes == 0 || p_uiCount <= Remaining( p_file ) / p_uiMinRecordBytes;
		}
	}
}
