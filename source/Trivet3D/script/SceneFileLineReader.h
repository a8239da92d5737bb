#pragma once

#include "trivetutils/String.h"

#include <cstddef>

namespace Trivet
{
	namespace Utils
	{
		class File;
	}
}

namespace Trivet3D
{
	//! Cuts an open file into script lines: a line ends at "\n", at "\r\n", at a lone "\r", or after
	//! MaxLineLength characters, the rest of a longer physical line being the next line.
	/*!
	The text after the last line end is one more line, even when it is empty, so a file ending with a line
	end gives one empty line more: a CRLF file and its LF twin give the same lines.
	A plain-bytes file counts bytes; a file of another encoding counts characters.
	*/
	class SceneFileLineReader
	{
	public:
		static constexpr std::size_t MaxLineLength = 1000;

	public:
		explicit SceneFileLineReader( Trivet::Utils::File & p_file );
		SceneFileLineReader( SceneFileLineReader const & ) = delete;
		SceneFileLineReader & operator=( SceneFileLineReader const & ) = delete;

		//! The next line, without its end; false once every line was given.
		bool Next( Trivet::String & p_strLine );

	private:
		bool _fill();

	private:
		Trivet::Utils::File & m_file;
		Trivet::String m_strBuffer;
		std::size_t m_uiPosition;
		bool m_bCountBytes;
		//! The file has nothing more to give.
		bool m_bFileEnd;
		//! The last line was given.
		bool m_bDone;
	};
}
