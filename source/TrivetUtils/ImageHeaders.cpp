/*
 * Works out, from the header alone, the size of an uncompressed image and the least number of
 * bytes its file must hold. ReadPlainPixelData opens the file and picks one reader by format code:
 * BMP, TGA, the PNM family with PFM, or TIFF. The readers share ReadAt for access at absolute
 * offsets and the little-endian helpers, while TiffReader adds its own accessors because a TIFF
 * declares its byte order. A reader that returns false may already have filled some fields, so the
 * result counts only when it is true.
 */
#include "ImageHeaders.h"

#include <FreeImage.h>

#include <cctype>
#include <fstream>
#include <vector>

// Only the header fields that give the size of the stored pixels are read; every value is checked by the
// decoder afterwards. Sizes are computed in 64 bits from 32-bit fields, so nothing overflows.

namespace Trivet
{
	namespace Resources
	{
		namespace
		{
			// Built by shifts, so neither the byte order of the machine nor alignment matters. The
			// bytes 10 27 (hex) give 10000. The 64-bit result carries over into the callers'
			// products.
			uint64_t Le16( unsigned char const * p_pBytes )
			{
				return uint64_t( p_pBytes[0] ) | ( uint64_t( p_pBytes[1] ) << 8 );
			}

			uint64_t Le32( unsigned char const * p_pBytes )
			{
				return Le16( p_pBytes ) | ( Le16( p_pBytes + 2 ) << 16 );
			}

			//! Reads exactly the bytes at the offset; false when the file is shorter.
			bool ReadAt( std::ifstream & p_stream, uint64_t p_uiOffset, unsigned char * p_pBytes, std::size_t p_uiSize )
			{
				// A short read leaves the stream in a failed state in which seekg does nothing.
				// TiffReader goes on to the next entry after a failed read in _shorts, so the
				// state must be cleared first.
				p_stream.clear();
				p_stream.seekg( std::streamoff( p_uiOffset ) );
				return p_stream && p_stream.read( reinterpret_cast< char * >( p_pBytes ), std::streamsize( p_uiSize ) ) && std::size_t( p_stream.gcount() ) == p_uiSize;
			}

			// BMP sizes are signed, and a negative height marks rows stored top-down: 0xFFFFFF38
			// is -200 and gives 200. Negating in 64 bits keeps the lowest 32-bit value valid.
			uint64_t Absolute( uint64_t p_uiValue )
			{
				int32_t const l_iValue = int32_t( uint32_t( p_uiValue ) );
				return l_iValue < 0 ? uint64_t( -int64_t( l_iValue ) ) : uint64_t( l_iValue );
			}

			bool ReadBmp( std::ifstream & p_stream, PlainPixelData & p_data )
			{
				unsigned char l_header[34];
				// 26 bytes are enough for the 14-byte file header and the 12-byte core header. The
				// longer read up to the compression field is made only when the header size at
				// offset 14 is not 12.
				bool l_bReturn = ReadAt( p_stream, 0, l_header, 26 );
				uint64_t l_uiBits = 0;
				uint64_t l_uiCompression = 0;

				if ( l_bReturn && Le32( l_header + 14 ) == 12 )
				{
					// OS/2 core header: 16-bit sizes.
					p_data.m_uiWidth = Le16( l_header + 18 );
					p_data.m_uiHeight = Le16( l_header + 20 );
					l_uiBits = Le16( l_header + 24 );
				}
				else if ( l_bReturn && ReadAt( p_stream, 0, l_header, 34 ) )
				{
					p_data.m_uiWidth = Absolute( Le32( l_header + 18 ) );
					p_data.m_uiHeight = Absolute( Le32( l_header + 22 ) );
					l_uiBits = Le16( l_header + 28 );
					l_uiCompression = Le32( l_header + 30 );
				}
				else
				{
					l_bReturn = false;
				}

				// Plain rows: BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS; each row padded to 4 bytes.
				l_bReturn = l_bReturn && ( l_uiCompression == 0 || l_uiCompression == 3 || l_uiCompression == 6 ) && l_uiBits > 0 && l_uiBits <= 32;

				if ( l_bReturn )
				{
					// Ten pixels of 24 bits are 240 bits: ( 240 + 31 ) / 32 * 4 = 32 bytes, two of
					// them padding.
					uint64_t const l_uiRow = ( p_data.m_uiWidth * l_uiBits + 31 ) / 32 * 4;
					// The field at offset 10 is where the pixels start, so headers and palette are
					// counted with it.
					p_data.m_uiBytes = Le32( l_header + 10 ) + l_uiRow * p_data.m_uiHeight;
				}

				return l_bReturn;
			}

			bool ReadTga( std::ifstream & p_stream, PlainPixelData & p_data )
			{
				unsigned char l_header[18];
				bool l_bReturn = ReadAt( p_stream, 0, l_header, 18 );
				// Types 1, 2 and 3 are plain (colour-mapped, true-colour, grey); 9 to 11 are run-length encoded.
				l_bReturn = l_bReturn && l_header[2] >= 1 && l_header[2] <= 3 && l_header[16] > 0;

				if ( l_bReturn )
				{
					// Entry count times entry size in whole bytes: 256 entries of 24 bits take 768
					// bytes.
					uint64_t const l_uiMap = l_header[1] == 1 ? Le16( l_header + 5 ) * ( ( uint64_t( l_header[7] ) + 7 ) / 8 ) : 0;
					p_data.m_uiWidth = Le16( l_header + 12 );
					p_data.m_uiHeight = Le16( l_header + 14 );
					// The fixed header is followed by an identification field whose length is its
					// first byte. Pixels take whole bytes, so 15 bits count as 2.
					p_data.m_uiBytes = 18 + uint64_t( l_header[0] ) + l_uiMap + p_data.m_uiWidth * p_data.m_uiHeight * ( ( uint64_t( l_header[16] ) + 7 ) / 8 );
				}

				return l_bReturn;
			}

			//! The header of a PNM or PFM file: the magic, then numbers separated by blanks and "#" comments.
			bool ReadNetpbm( std::ifstream & p_stream, PlainPixelData & p_data )
			{
				unsigned char l_magic[2];

				if ( !ReadAt( p_stream, 0, l_magic, 2 ) || l_magic[0] != 'P' )
				{
					return false;
				}

				char const l_kind = char( l_magic[1] );
				bool const l_bFloat = l_kind == 'F' || l_kind == 'f';
				bool const l_bBitmap = l_kind == '1' || l_kind == '4';
				// Bitmaps have only a width and a height. The other kinds add a third number, the
				// largest sample value or, for PFM, the scale.
				std::size_t const l_uiNumbers = l_bBitmap ? 2 : 3;
				std::vector< uint64_t > l_arrayNumbers;
				int l_iChar = p_stream.get();

				// Far beyond a header: a file without its numbers by then has none.
				for ( int l_iRead = 0; l_iRead < 4096 && l_arrayNumbers.size() < l_uiNumbers && l_iChar != EOF; ++l_iRead )
				{
					// Stops on the line end, which the read at the bottom of the loop then steps
					// over.
					if ( l_iChar == '#' )
					{
						while ( l_iChar != EOF && l_iChar != '\n' && l_iChar != '\r' )
						{
							l_iChar = p_stream.get();
						}
					}
					else if ( std::isdigit( l_iChar ) && !l_bFloat )
					{
						uint64_t l_uiValue = 0;

						// The bound stops the accumulation long before 64 bits could wrap.
						while ( l_iChar != EOF && std::isdigit( l_iChar ) && l_uiValue < ( 1ull << 40 ) )
						{
							l_uiValue = l_uiValue * 10 + uint64_t( l_iChar - '0' );
							l_iChar = p_stream.get();
						}

						l_arrayNumbers.push_back( l_uiValue );
						// l_iChar already holds the character after the number. Falling through to
						// the read below would lose it, for instance a "#" that opens a comment.
						continue;
					}
					else if ( l_bFloat && !std::isspace( l_iChar ) )
					{
						// A PFM's scale is a real number: its text is skipped, the sizes before it are integers.
						uint64_t l_uiValue = 0;
						bool l_bInteger = true;

						while ( l_iChar != EOF && !std::isspace( l_iChar ) )
						{
							l_bInteger = l_bInteger && std::isdigit( l_iChar ) && l_uiValue < ( 1ull << 40 );
							// Text that is not a whole number counts as 0, so a scale of "-1.0"
							// fills the third place without being used later.
							l_uiValue = l_bInteger ? l_uiValue * 10 + uint64_t( l_iChar - '0' ) : 0;
							l_iChar = p_stream.get();
						}

						l_arrayNumbers.push_back( l_uiValue );
						continue;
					}
					else if ( !std::isspace( l_iChar ) )
					{
						return false;
					}

					l_iChar = p_stream.get();
				}

				// The blank after the last number is already in l_iChar, so the stream now stands
				// on the first raster byte. Meeting the end of the file here means there is no
				// raster.
				if ( l_arrayNumbers.size() < l_uiNumbers || l_iChar == EOF )
				{
					return false;
				}

				// One blank ends the header; the raster follows.
				std::streamoff const l_offset = p_stream.tellg();
				// The bitmap and float tests must come first: a bitmap has no third number to
				// index, and a PFM's is its scale.
				uint64_t const l_uiSampleBytes = l_bBitmap ? 1 : l_bFloat ? 4 : l_arrayNumbers[2] > 255 ? 2 : 1;
				uint64_t const l_uiChannels = l_kind == '3' || l_kind == '6' || l_kind == 'F' ? 3 : 1;
				p_data.m_uiWidth = l_arrayNumbers[0];
				p_data.m_uiHeight = l_arrayNumbers[1];
				uint64_t const l_uiSamples = p_data.m_uiWidth * p_data.m_uiHeight * l_uiChannels;

				switch ( l_kind )
				{
				case '4':
					// Pixels are packed eight to a byte and each row starts on a new byte: a width
					// of 10 takes 2 bytes per row.
					p_data.m_uiBytes = ( p_data.m_uiWidth + 7 ) / 8 * p_data.m_uiHeight;
					break;
				case '5':
				case '6':
				case 'F':
				case 'f':
					p_data.m_uiBytes = l_uiSamples * l_uiSampleBytes;
					break;
				case '1':
				case '2':
				case '3':
					// Text samples: at least one character each.
					p_data.m_uiBytes = l_uiSamples;
					break;
				default:
					return false;
				}

				p_data.m_uiBytes += l_offset > 0 ? uint64_t( l_offset ) : 0;
				return true;
			}

			// Reads the first directory of a TIFF. Read sets m_bBig from the first two bytes
			// before it uses _u16 or _u32, which depend on it.
			class TiffReader
			{
			public:
				explicit TiffReader( std::ifstream & p_stream )
					: m_stream( p_stream )
				{
				}

				bool Read( PlainPixelData & p_data )
				{
					unsigned char l_header[8];

					if ( !ReadAt( m_stream, 0, l_header, 8 ) || ( l_header[0] != l_header[1] ) || ( l_header[0] != 'I' && l_header[0] != 'M' ) )
					{
						return false;
					}

					m_bBig = l_header[0] == 'M';

					// This also turns away BigTIFF, whose number is 43 and whose offsets are
					// wider.
					if ( _u16( l_header + 2 ) != 42 )
					{
						return false;
					}

					uint64_t const l_uiIfd = _u32( l_header + 4 );
					unsigned char l_count[2];

					if ( !ReadAt( m_stream, l_uiIfd, l_count, 2 ) )
					{
						return false;
					}

					uint64_t const l_uiEntries = _u16( l_count );
					// These defaults hold when the tag is absent: no compression, one sample,
					// samples stored together.
					uint64_t l_uiCompression = 1;
					uint64_t l_uiSamples = 1;
					uint64_t l_uiPlanar = 1;
					std::vector< uint64_t > l_arrayBits;

					for ( uint64_t i = 0; i < l_uiEntries; ++i )
					{
						unsigned char l_entry[12];

						// Entries are 12 bytes each and follow the 2-byte count, so entry 3 is 38
						// bytes into the directory.
						if ( !ReadAt( m_stream, l_uiIfd + 2 + i * 12, l_entry, 12 ) )
						{
							return false;
						}

						uint64_t const l_uiTag = _u16( l_entry );
						uint64_t const l_uiType = _u16( l_entry + 2 );
						uint64_t const l_uiCount = _u32( l_entry + 4 );
						// Type 3 is a 16-bit SHORT, stored in the first two bytes of the field.
						// Read as 32 bits in a big-endian file, a width of 640 would become 640 *
						// 65536.
						uint64_t const l_uiValue = l_uiType == 3 ? _u16( l_entry + 8 ) : _u32( l_entry + 8 );

						switch ( l_uiTag )
						{
						// Tags 256 and 257 are width and height, 258 the bits per sample, 259 the
						// compression, 277 the samples per pixel and 284 the planar layout.
						case 256:
							p_data.m_uiWidth = l_uiValue;
							break;
						case 257:
							p_data.m_uiHeight = l_uiValue;
							break;
						case 258:
							l_arrayBits = _shorts( l_entry, l_uiCount );
							break;
						case 259:
							l_uiCompression = l_uiValue;
							break;
						case 277:
							l_uiSamples = l_uiValue;
							break;
						case 284:
							l_uiPlanar = l_uiValue;
							break;
						default:
							break;
						}
					}

					if ( l_uiCompression != 1 || l_uiSamples == 0 || l_uiSamples > 16 )
					{
						return false;
					}

					if ( l_arrayBits.empty() )
					{
						// One bit is TIFF's default, and back() below needs at least one element.
						l_arrayBits.push_back( 1 );
					}

					// One value for every sample, or one for all of them.
					l_arrayBits.resize( std::size_t( l_uiSamples ), l_arrayBits.back() );
					uint64_t l_uiBits = 0;
					p_data.m_uiBytes = 0;

					for ( uint64_t l_uiSampleBits : l_arrayBits )
					{
						l_uiBits += l_uiSampleBits;
						// Separate planes: each its own rows, padded to a byte.
						p_data.m_uiBytes += l_uiPlanar == 2 ? ( p_data.m_uiWidth * l_uiSampleBits + 7 ) / 8 * p_data.m_uiHeight : 0;
					}

					if ( l_uiPlanar != 2 )
					{
						// Interleaved samples share one row padded to a byte: 10 pixels of three
						// 8-bit samples take 30 bytes. Header and directory are not added, so the
						// total stays a lower bound.
						p_data.m_uiBytes = ( p_data.m_uiWidth * l_uiBits + 7 ) / 8 * p_data.m_uiHeight;
					}

					return true;
				}

			private:
				uint64_t _u16( unsigned char const * p_pBytes )const
				{
					return m_bBig ? ( uint64_t( p_pBytes[0] ) << 8 ) | p_pBytes[1] : Le16( p_pBytes );
				}

				uint64_t _u32( unsigned char const * p_pBytes )const
				{
					return m_bBig ? ( _u16( p_pBytes ) << 16 ) | _u16( p_pBytes + 2 ) : Le32( p_pBytes );
				}

				//! The SHORT values of an entry: in the entry up to two, else at its offset (16 at most).
				std::vector< uint64_t > _shorts( unsigned char const * p_pEntry, uint64_t p_uiCount )
				{
					std::vector< uint64_t > l_arrayReturn;
					unsigned char l_values[32];
					// The cap keeps the read within the 32 bytes of l_values.
					uint64_t const l_uiCount = p_uiCount > 16 ? 16 : p_uiCount;

					// The value field has 4 bytes, room for two SHORTs. With three or more it
					// holds a file offset instead.
					if ( l_uiCount <= 2 )
					{
						for ( uint64_t i = 0; i < l_uiCount; ++i )
						{
							l_arrayReturn.push_back( _u16( p_pEntry + 8 + 2 * i ) );
						}
					}
					else if ( ReadAt( m_stream, _u32( p_pEntry + 8 ), l_values, std::size_t( 2 * l_uiCount ) ) )
					{
						for ( uint64_t i = 0; i < l_uiCount; ++i )
						{
							l_arrayReturn.push_back( _u16( l_values + 2 * i ) );
						}
					}

					return l_arrayReturn;
				}

			private:
				std::ifstream & m_stream;
				bool m_bBig = false;
			};
		}

		bool ReadPlainPixelData( int p_iFormat, std::string const & p_strPath, PlainPixelData & p_data )
		{
			// Binary mode keeps line-end translation from shifting the offsets.
			std::ifstream l_stream( p_strPath, std::ios::binary );
			bool l_bReturn = false;
			p_data = PlainPixelData();

			if ( l_stream )
			{
				switch ( p_iFormat )
				{
				case FIF_BMP:
					l_bReturn = ReadBmp( l_stream, p_data );
					break;
				case FIF_TARGA:
					l_bReturn = ReadTga( l_stream, p_data );
					break;
				case FIF_PBM:
				case FIF_PBMRAW:
				case FIF_PGM:
				case FIF_PGMRAW:
				case FIF_PPM:
				case FIF_PPMRAW:
				case FIF_PFM:
					l_bReturn = ReadNetpbm( l_stream, p_data );
					break;
				case FIF_TIFF:
					l_bReturn = TiffReader( l_stream ).Read( p_data );
					break;
				default:
					break;
				}
			}

			return l_bReturn;
		}
	}
}
