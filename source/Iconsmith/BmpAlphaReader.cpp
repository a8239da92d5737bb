/*
 * Extracts one alpha byte per pixel from the raw bytes of a BMP file. Read first checks the
 * signature, the header fields, the mask and the amount of pixel data, and leaves with an empty
 * result at the first mismatch. Only then does it walk the pixels, isolate the masked bits and
 * scale them to 0..255.
 */
#include "BmpAlphaReader.h"

#include <bit>
#include <cstddef>
#include <cstdlib>

namespace Iconsmith
{
	namespace
	{
		uint32_t const BI_BITFIELDS = 3;
		uint32_t const BI_ALPHABITFIELDS = 6;
		size_t const FILE_HEADER_SIZE = 14;

		//! Little-endian reads that never pass the end of the bytes.
		class ByteReader
		{
		public:
			explicit ByteReader( std::string const & p_bytes )
				: m_bytes( p_bytes )
			{
			}

			bool Has( size_t p_offset, size_t p_size )const
			{
				// Subtracting after the first test avoids the overflow that p_offset + p_size
				// could have.
				return p_offset <= m_bytes.size() && m_bytes.size() - p_offset >= p_size;
			}

			uint32_t U32( size_t p_offset )const
			{
				uint32_t l_value = 0;

				for ( size_t i = 0; i < 4; ++i )
				{
					// The uint8_t cast stops a negative char from spreading its sign into the
					// higher bytes. The range is not checked here: Read asks Has beforehand.
					l_value |= uint32_t( uint8_t( m_bytes[p_offset + i] ) ) << ( 8 * i );
				}

				return l_value;
			}

			uint16_t U16( size_t p_offset )const
			{
				return uint16_t( uint8_t( m_bytes[p_offset] ) | ( uint8_t( m_bytes[p_offset + 1] ) << 8 ) );
			}

		private:
			std::string const & m_bytes;
		};
	}

	bool BmpAlphaReader::IsBmp( std::string const & p_bytes )
	{
		return p_bytes.size() >= 2 && p_bytes[0] == 'B' && p_bytes[1] == 'M';
	}

	bool BmpAlphaReader::Read( std::string const & p_bytes, int p_width, int p_height, std::vector< uint8_t > & p_alpha )
	{
		p_alpha.clear();
		ByteReader l_reader( p_bytes );

		if ( !IsBmp( p_bytes ) || !l_reader.Has( 0, FILE_HEADER_SIZE + 40 ) || p_width <= 0 || p_height <= 0 )
		{
			return false;
		}

		uint32_t l_pixelOffset = l_reader.U32( 10 );
		uint32_t l_headerSize = l_reader.U32( 14 );
		int32_t l_width = int32_t( l_reader.U32( 18 ) );
		int32_t l_height = int32_t( l_reader.U32( 22 ) );
		uint16_t l_bitCount = l_reader.U16( 28 );
		uint32_t l_compression = l_reader.U32( 30 );

		if ( l_bitCount != 32 || ( l_compression != BI_BITFIELDS && l_compression != BI_ALPHABITFIELDS ) )
		{
			return false;
		}

		// The alpha mask sits in the header from its version 3 on, else after a bare 40-byte header.
		size_t l_alphaMaskOffset = FILE_HEADER_SIZE + 40 + 12;

		// With a bare 40-byte header BI_BITFIELDS brings three colour masks only, so the bytes at
		// offset 66 are no alpha mask.
		if ( l_headerSize == 40 && l_compression == BI_BITFIELDS )
		{
			return false;
		}

		if ( l_headerSize < 40 || !l_reader.Has( l_alphaMaskOffset, 4 ) )
		{
			return false;
		}

		uint32_t l_alphaMask = l_reader.U32( l_alphaMaskOffset );
		// Widened before the absolute value, as -2147483648 has no positive int32_t counterpart.
		int64_t l_rows = std::llabs( int64_t( l_height ) );

		// A zero mask must stop here: it has no lowest set bit to shift by, and l_max would be a
		// zero divisor.
		if ( l_alphaMask == 0 || l_width != p_width || l_rows != p_height )
		{
			return false;
		}

		size_t l_stride = size_t( p_width ) * 4;

		// Has comes first so that the subtraction cannot wrap, and dividing by the stride avoids a
		// product that could overflow. Rows of 4-byte pixels need no padding.
		if ( l_stride / 4 != size_t( p_width ) || !l_reader.Has( l_pixelOffset, 0 )
			|| ( p_bytes.size() - l_pixelOffset ) / l_stride < size_t( p_height ) )
		{
			return false;
		}

		int l_shift = std::countr_zero( l_alphaMask );
		uint32_t l_max = l_alphaMask >> l_shift;
		bool l_bottomUp = l_height > 0;
		bool l_any = false;
		p_alpha.resize( size_t( p_width ) * size_t( p_height ) );

		for ( int y = 0; y < p_height; ++y )
		{
			// A positive height means the bottom row is stored first: with 3 rows, output row 0
			// comes from stored row 2.
			size_t l_row = size_t( l_bottomUp ? p_height - 1 - y : y );
			size_t l_start = l_pixelOffset + l_row * l_stride;

			for ( int x = 0; x < p_width; ++x )
			{
				uint32_t l_value = ( l_reader.U32( l_start + size_t( x ) * 4 ) & l_alphaMask ) >> l_shift;
				// Adding l_max / 2 rounds to nearest. For a 5-bit mask l_max is 31, and a value of
				// 16 gives (4080 + 15) / 31 = 132. The product needs 64 bits when the mask is
				// wide.
				uint8_t l_alpha = uint8_t( ( uint64_t( l_value ) * 255 + l_max / 2 ) / l_max );
				p_alpha[size_t( y ) * size_t( p_width ) + size_t( x )] = l_alpha;
				l_any = l_any || l_alpha != 0;
			}
		}

		// By the usual convention an alpha channel that is zero everywhere was never filled in.
		if ( !l_any )
		{
			p_alpha.clear();
		}

		return l_any;
	}
}
