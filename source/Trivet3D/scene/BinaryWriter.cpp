/*
 * Gathers small binary fields in memory and passes them to the file in blocks, in the order they
 * were written. The public writers end in _write, which fills the buffer and calls Flush when the
 * next field would overflow it. A failure clears m_bOk for good, after which nothing more reaches
 * the file.
 */
#include "Trivet3D/scene/BinaryWriter.h"

#include <bit>
#include <cstring>
#include <limits>

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	static_assert( std::endian::native == std::endian::little, "binary fields are written as they lie in memory" );

	namespace
	{
		size_t const ChunkSize = 1u << 18;
	}

	BinaryWriter::BinaryWriter( File & p_file )
		: m_file( p_file )
		, m_bOk( true )
	{
		m_arrayBuffer.reserve( ChunkSize );
	}

	BinaryWriter::~BinaryWriter()
	{
		// The result is lost here, so a caller who must know it calls Flush before.
		Flush();
	}

	bool BinaryWriter::Write( uint32_t p_uiValue )
	{
		return _write( &p_uiValue, sizeof( p_uiValue ) );
	}

	bool BinaryWriter::Write( int32_t p_iValue )
	{
		return _write( &p_iValue, sizeof( p_iValue ) );
	}

	bool BinaryWriter::Write( uint8_t p_uiValue )
	{
		return _write( &p_uiValue, sizeof( p_uiValue ) );
	}

	bool BinaryWriter::Write( float p_fValue )
	{
		return _write( &p_fValue, sizeof( p_fValue ) );
	}

	bool BinaryWriter::WriteFloats( float const * p_pValues, uint32_t p_uiCount )
	{
		return _write( p_pValues, size_t( p_uiCount ) * sizeof( float ) );
	}

	bool BinaryWriter::Write( String const & p_strText )
	{
		bool l_bReturn = p_strText.size() <= std::numeric_limits< uint32_t >::max();

		if ( l_bReturn )
		{
			l_bReturn = Write( uint32_t( p_strText.size() ) ) && _write( p_strText.data(), p_strText.size() );
		}
		else
		{
			m_bOk = false;
		}

		return l_bReturn;
	}

	bool BinaryWriter::Flush()
	{
		if ( m_bOk && !m_arrayBuffer.empty() )
		{
			m_bOk = m_file.Write( m_arrayBuffer.data(), m_arrayBuffer.size() ) == m_arrayBuffer.size();
		}

		// Emptied even after a failure: the bytes are dropped, not retried.
		m_arrayBuffer.clear();
		return m_bOk;
	}

	bool BinaryWriter::_write( void const * p_pData, size_t p_uiSize )
	{
		if ( m_bOk && p_uiSize )
		{
			// With 262140 bytes held, a field of 8 would make 262148, above 262144, so the buffer
			// goes out first. This also keeps older bytes ahead of a large block written directly.
			if ( m_arrayBuffer.size() + p_uiSize > ChunkSize )
			{
				Flush();
			}

			if ( m_bOk && p_uiSize >= ChunkSize )
			{
				m_bOk = m_file.Write( p_pData, p_uiSize ) == p_uiSize;
			}
			else if ( m_bOk )
			{
				unsigned char const * l_pBytes = static_cast< unsigned char const * >( p_pData );
				m_arrayBuffer.insert( m_arrayBuffer.end(), l_pBytes, l_pBytes + p_uiSize );
			}
		}

		return m_bOk;
	}
}
