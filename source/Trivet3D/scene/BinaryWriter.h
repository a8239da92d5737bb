#pragma once

#include "trivetutils/File.h"
#include "trivetutils/String.h"

#include <cstdint>
#include <vector>

namespace Trivet3D
{
	//! Writes little-endian binary fields one by one into a file, through a buffer of its own.
	/*!
	The first failed write is kept: every later write fails as well, and Flush reports it.
	The destructor flushes what is left.
	*/
	class BinaryWriter
	{
	public:
		explicit BinaryWriter( Trivet::Utils::File & p_file );
		~BinaryWriter();
		BinaryWriter( BinaryWriter const & ) = delete;
		BinaryWriter & operator=( BinaryWriter const & ) = delete;

		bool Write( uint32_t p_uiValue );
		bool Write( int32_t p_iValue );
		bool Write( uint8_t p_uiValue );
		bool Write( float p_fValue );
		bool WriteFloats( float const * p_pValues, uint32_t p_uiCount );
		//! A uint32 byte length, then the bytes; a text longer than 4 GiB fails.
		bool Write( Trivet::String const & p_strText );
		//! Hands the buffered bytes to the file; false when any write failed so far.
		bool Flush();

		bool IsOk()const { return m_bOk; }

	private:
		bool _write( void const * p_pData, size_t p_uiSize );

	private:
		Trivet::Utils::File & m_file;
		std::vector< unsigned char > m_arrayBuffer;
		bool m_bOk;
	};
}
