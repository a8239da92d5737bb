/*
 * Wraps a C stdio stream for raw bytes, length-prefixed strings and encoded text. The constructor
 * turns the mode flags into an fopen mode and throws if that or the opening fails, so a
 * constructed object owns an open stream until its destructor closes it. Text output passes
 * through WriteEncoded and text input through ReadCharacter, which convert between the file's
 * encoding and UTF-8 in memory; the raw Write and Read convert nothing. Transfers check the mode
 * flags first and report 0 or false for a direction that was not opened. All methods share the
 * stream's single position.
 */
#include "trivetutils/File.h"

#include "trivetutils/Exception.h"
#include "TrivetUtils/CLocale.h"
#include "TrivetUtils/Utf8.h"

#include <algorithm>
#include <cstdarg>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace Trivet
{
	namespace Utils
	{
		namespace
		{
			// Takes the place of malformed input. The Windows-1252 table has no entry for it, so
			// in an eAnsi file it is written as '?'.
			uint32_t const cuReplacement = 0xFFFDu;

			//! Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves undefined map to the same code.
			uint32_t const cuCp1252High[32] =
			{
				0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
				0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
				0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
				0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
			};

			// Only the exact combinations listed are accepted; another one, such as eBinary |
			// eRead | eWrite, gives null and makes the constructor throw. Note that "w" and "wb"
			// empty an existing file, while "r+" keeps its content and needs the file to exist.
			char const * GetOpenMode( int p_iMode )
			{
				char const * l_result = nullptr;

				switch ( p_iMode )
				{
				case File::eRead:
					l_result = "r";
					break;
				case File::eWrite:
					l_result = "w";
					break;
				case File::eRead | File::eWrite:
					l_result = "r+";
					break;
				case File::eAppend:
					l_result = "a";
					break;
				case File::eRead | File::eWrite | File::eAppend:
					l_result = "a+";
					break;
				case File::eBinary | File::eRead:
					l_result = "rb";
					break;
				case File::eBinary | File::eWrite:
					l_result = "wb";
					break;
				case File::eBinary | File::eAppend:
					l_result = "ab";
					break;
				default:
					break;
				}

				return l_result;
			}

			bool IsWritable( int p_iMode )
			{
				return ( p_iMode & ( File::eWrite | File::eAppend ) ) != 0;
			}

			bool IsReadable( int p_iMode )
			{
				return ( p_iMode & File::eRead ) != 0;
			}

			//! Decodes the code point at p_index of a UTF-8 text, advancing p_index; a malformed byte gives the replacement character.
			uint32_t NextCodePoint( char const * p_text, size_t p_size, size_t & p_index )
			{
				// The first byte is read without a check, so p_index must be below p_size.
				unsigned char const * l_bytes = reinterpret_cast< unsigned char const * >( p_text ) + p_index;
				size_t l_length = Utf8SequenceLength( l_bytes[0] );
				uint32_t l_code = cuReplacement;

				// The length is compared with the remaining text before decoding, so a sequence
				// cut by the end of the text is not read past it.
				if ( l_length != 0 && p_index + l_length <= p_size && DecodeUtf8( l_bytes, l_length, l_code ) )
				{
					p_index += l_length;
				}
				else
				{
					// Skipping a single byte, not the announced length, lets decoding resume at
					// the next possible start. The code is set again because the failed decoding
					// may have changed it.
					l_code = cuReplacement;
					++p_index;
				}

				return l_code;
			}

			// Codes below 0x80 and from 0xA0 to 0xFF equal their byte. Others are searched in the
			// table: U+2122 stands at index 25 and gives 0x99. A code found nowhere becomes '?'.
			unsigned char ToCp1252( uint32_t p_code )
			{
				unsigned char l_result = '?';

				if ( p_code < 0x80u || ( p_code >= 0xA0u && p_code <= 0xFFu ) )
				{
					l_result = static_cast< unsigned char >( p_code );
				}
				else
				{
					for ( size_t i = 0; i < 32; ++i )
					{
						if ( cuCp1252High[i] == p_code )
						{
							l_result = static_cast< unsigned char >( 0x80u + i );
						}
					}
				}

				return l_result;
			}

			void AppendUtf16Le( std::string & p_out, uint32_t p_code )
			{
				auto l_unit = [&p_out]( uint32_t p_unit )
				{
					p_out.push_back( char( p_unit & 0xFFu ) );
					p_out.push_back( char( ( p_unit >> 8 ) & 0xFFu ) );
				};

				if ( p_code >= 0x10000u )
				{
					// Codes above 0xFFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600,
					// whose upper bits give 0xD83D and whose lower ten bits give 0xDE00.
					p_code -= 0x10000u;
					l_unit( 0xD800u | ( p_code >> 10 ) );
					l_unit( 0xDC00u | ( p_code & 0x3FFu ) );
				}
				else
				{
					l_unit( p_code );
				}
			}

			//! Writes UTF-8 text in the file's encoding; returns the number of source bytes whose encoding was wholly written.
			size_t WriteEncoded( FILE * p_file, File::eENCODING_MODE p_eEncoding, char const * p_text, size_t p_size )
			{
				size_t l_result = 0;

				// The other encodings are written byte for byte, without checking that the text is
				// valid UTF-8.
				if ( p_eEncoding != File::eAnsi && p_eEncoding != File::eUtf16Le )
				{
					l_result = fwrite( p_text, 1, p_size, p_file );
				}
				else
				{
					std::string l_encoded;
					// ( encoded end, source end ) after each source character.
					std::vector< std::pair< size_t, size_t > > l_ends;
					// Enough in every case: one source byte yields at most one byte in eAnsi and
					// at most two in UTF-16.
					l_encoded.reserve( p_eEncoding == File::eAnsi ? p_size : p_size * 2 );
					size_t l_index = 0;

					while ( l_index < p_size )
					{
						uint32_t l_code = NextCodePoint( p_text, p_size, l_index );

						if ( p_eEncoding == File::eAnsi )
						{
							l_encoded.push_back( char( ToCp1252( l_code ) ) );
						}
						else
						{
							AppendUtf16Le( l_encoded, l_code );
						}

						l_ends.emplace_back( l_encoded.size(), l_index );
					}

					size_t l_written = fwrite( l_encoded.data(), 1, l_encoded.size(), p_file );

					// Translates the bytes written back into source bytes, so callers can compare
					// the result with the size of their text. For "aé" in eAnsi the ends are ( 1,
					// 1 ) and ( 2, 3 ): if one byte was written the result is 1, if two, 3. The
					// ends only grow, so the last match is the right one.
					for ( auto const & l_end : l_ends )
					{
						if ( l_end.first <= l_written )
						{
							l_result = l_end.second;
						}
					}
				}

				return l_result;
			}

			//! Reads one character in the file's encoding and appends its UTF-8 form to p_utf8; false at the end of the data.
			bool ReadCharacter( FILE * p_file, File::eENCODING_MODE p_eEncoding, uint32_t & p_code, std::string & p_utf8 )
			{
				// After a false result p_code and p_utf8 must not be used.
				bool l_result = false;
				p_utf8.clear();
				int l_byte = fgetc( p_file );

				if ( l_byte != EOF )
				{
					l_result = true;

					switch ( p_eEncoding )
					{
					case File::eAnsi:
						// The table covers just the 32 bytes from 0x80 to 0x9F; byte 0x80 becomes
						// U+20AC.
						p_code = l_byte < 0x80 || l_byte >= 0xA0 ? uint32_t( l_byte ) : cuCp1252High[l_byte - 0x80];
						AppendUtf8( p_utf8, p_code );
						break;

					case File::eUtf8:
						{
							unsigned char l_bytes[4] = { static_cast< unsigned char >( l_byte ), 0, 0, 0 };
							size_t l_length = Utf8SequenceLength( l_bytes[0] );
							size_t l_count = 1;

							while ( l_count < l_length && l_result )
							{
								int l_next = fgetc( p_file );

								if ( l_next == EOF )
								{
									// A sequence cut by the end of the data is dropped with it.
									l_result = false;
								}
								else if ( ( l_next & 0xC0 ) != 0x80 )
								{
									// The byte that breaks the sequence may start the next
									// character, so it goes back to the stream; one byte of
									// pushback is what C guarantees.
									ungetc( l_next, p_file );
									break;
								}
								else
								{
									l_bytes[l_count++] = static_cast< unsigned char >( l_next );
								}
							}

							if ( l_result && !DecodeUtf8( l_bytes, l_count, p_code ) )
							{
								p_code = cuReplacement;
							}

							AppendUtf8( p_utf8, p_code );
						}
						break;

					case File::eUtf16Le:
						{
							auto l_readUnit = [p_file]( int p_first, uint32_t & p_unit )
							{
								// p_first can itself be EOF when the low surrogate is fetched; no
								// second byte is then read, and p_unit is meaningless.
								int l_second = p_first == EOF ? EOF : fgetc( p_file );
								p_unit = uint32_t( p_first ) | ( uint32_t( l_second ) << 8 );
								return l_second != EOF;
							};
							uint32_t l_unit = 0;
							l_result = l_readUnit( l_byte, l_unit );

							if ( l_result )
							{
								p_code = l_unit;

								if ( l_unit >= 0xD800u && l_unit <= 0xDBFFu )
								{
									uint32_t l_low = 0;
									// Remembered before the low unit is read: going back may take
									// two bytes, more than ungetc guarantees.
									off_t l_position = ftello( p_file );

									if ( l_readUnit( fgetc( p_file ), l_low ) && l_low >= 0xDC00u && l_low <= 0xDFFFu )
									{
										// Reverses the split done in AppendUtf16Le: 0xD83D and
										// 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
										p_code = 0x10000u + ( ( l_unit - 0xD800u ) << 10 ) + ( l_low - 0xDC00u );
									}
									else
									{
										// A lone high surrogate: the unit after it is read as the next character.
										p_code = cuReplacement;

										// Seeking would clear the end-of-file flag that IsOk
										// relies on, so it is left out at the end of the data. It
										// is also left out if the stream could not tell its
										// position.
										if ( !feof( p_file ) && l_position >= 0 )
										{
											fseeko( p_file, l_position, SEEK_SET );
										}
									}
								}
								else if ( l_unit >= 0xDC00u && l_unit <= 0xDFFFu )
								{
									p_code = cuReplacement;
								}

								AppendUtf8( p_utf8, p_code );
							}
						}
						break;

					default:
						// The byte is passed on unconverted, and p_code is its plain value.
						p_code = uint32_t( l_byte );
						p_utf8.push_back( char( l_byte ) );
						break;
					}
				}

				return l_result;
			}

			//! The separators as code points, for the encoded modes.
			std::vector< uint32_t > DecodeSeparators( String const & p_separators )
			{
				// Decoding first lets a separator of several UTF-8 bytes count as one character.
				std::vector< uint32_t > l_result;
				size_t l_index = 0;

				while ( l_index < p_separators.size() )
				{
					l_result.push_back( NextCodePoint( p_separators.data(), p_separators.size(), l_index ) );
				}

				return l_result;
			}
		}

		File::File( Path const & p_path, int p_iMode, eENCODING_MODE p_eEncoding )
			: m_iMode( p_iMode )
			, m_eEncoding( p_eEncoding )
			, m_strPath( p_path )
			, m_pFile( nullptr )
		{
			char const * l_mode = GetOpenMode( p_iMode );

			if ( l_mode )
			{
				m_pFile = fopen( m_strPath.c_str(), l_mode );
			}

			// Reached both for a refused mode and for a failed fopen. The destructor does not run
			// after this throw, but no stream is open then.
			if ( !m_pFile )
			{
				TRIVET_THROW( Exception, "Impossible de charger le fichier " + p_path, "Trivet::Utils::File::File" );
			}
		}

		File::~File()
		{
			if ( m_pFile )
			{
				fclose( m_pFile );
			}
		}

		// The end-of-file flag is set by a read that hits the end, not by reading the last byte,
		// so this can still be true when no data is left.
		bool File::IsOk()const
		{
			return m_pFile && !ferror( m_pFile ) && !feof( m_pFile );
		}

		size_t File::Write( void const * p_data, size_t p_size )
		{
			size_t l_result = 0;

			if ( m_pFile && p_data && p_size && IsWritable( m_iMode ) )
			{
				l_result = fwrite( p_data, 1, p_size, m_pFile );
			}

			return l_result;
		}

		size_t File::Read( void * p_data, size_t p_size )
		{
			size_t l_result = 0;

			if ( m_pFile && p_data && p_size && IsReadable( m_iMode ) )
			{
				l_result = fread( p_data, 1, p_size, m_pFile );
			}

			return l_result;
		}

		// Stores the length in four bytes, lowest first, then the text: "abc" becomes 03 00 00 00
		// 61 62 63. Building the bytes by shifts keeps the format independent of the machine's
		// byte order.
		bool File::Write( String const & p_text )
		{
			bool l_result = false;

			// The length field is 32 bits: a longer text fails rather than being cut.
			if ( p_text.size() <= std::numeric_limits< uint32_t >::max() )
			{
				uint32_t l_length = uint32_t( p_text.size() );
				unsigned char l_bytes[4] =
				{
					static_cast< unsigned char >( l_length & 0xFFu ),
					static_cast< unsigned char >( ( l_length >> 8 ) & 0xFFu ),
					static_cast< unsigned char >( ( l_length >> 16 ) & 0xFFu ),
					static_cast< unsigned char >( ( l_length >> 24 ) & 0xFFu ),
				};
				l_result = Write( l_bytes, 4 ) == 4;

				// An empty text consists of the four length bytes alone.
				if ( l_result && l_length > 0 )
				{
					l_result = Write( p_text.data(), p_text.size() ) == p_text.size();
				}
			}

			return l_result;
		}

		// Reads the format of Write( String ). The text is cleared first and assigned last, so a
		// failure leaves it empty, though the stream position may have moved.
		bool File::Read( String & p_text )
		{
			p_text.clear();
			unsigned char l_bytes[4] = { 0, 0, 0, 0 };
			bool l_result = Read( l_bytes, 4 ) == 4;

			if ( l_result )
			{
				uint32_t l_length = uint32_t( l_bytes[0] )
					| ( uint32_t( l_bytes[1] ) << 8 )
					| ( uint32_t( l_bytes[2] ) << 16 )
					| ( uint32_t( l_bytes[3] ) << 24 );

				if ( l_length > 0 )
				{
					// Taken after the length field was read, so only the data behind it counts: in
					// a 10-byte file read from the start, 6 bytes remain and a length of 7 is
					// refused.
					uint64_t l_fileLength = GetLength();
					uint64_t l_position = Tell();
					uint64_t l_remaining = l_fileLength > l_position ? l_fileLength - l_position : 0;
					// A length beyond what the file holds is corrupt: refuse it before allocating.
					l_result = l_length <= l_remaining;

					if ( l_result )
					{
						std::string l_buffer( l_length, '\0' );
						l_result = Read( l_buffer.data(), l_length ) == l_length;

						if ( l_result )
						{
							// A zero byte inside the data ends the text.
							p_text.assign( l_buffer.c_str() );
						}
					}
				}
			}

			return l_result;
		}

		// Uses the same stored format as a String; on failure p_text becomes a path made from an
		// empty text.
		bool File::Read( Path & p_text )
		{
			String l_text;
			bool l_result = Read( l_text );
			p_text = Path( l_text );
			return l_result;
		}

		size_t File::WriteText( String const & p_text )
		{
			size_t l_result = 0;

			// Beyond the mode check of the raw Write, this needs IsOk: nothing is written after a
			// stream error or while the end-of-file flag is set.
			if ( IsWritable( m_iMode ) && IsOk() && !p_text.empty() )
			{
				l_result = WriteEncoded( m_pFile, m_eEncoding, p_text.data(), p_text.size() );
			}

			return l_result;
		}

		// p_size is the buffer size including the terminating zero. The result counts bytes of the
		// formatted text, not of its encoded form.
		size_t File::Print( size_t p_size, char const * p_format, ... )
		{
			size_t l_result = 0;

			if ( p_format && p_size > 0 && m_pFile && IsWritable( m_iMode ) )
			{
				std::unique_ptr< char[] > l_buffer( new char[p_size] );
				va_list l_args;
				va_start( l_args, p_format );
				// The "C" locale gives numbers a decimal point whatever the process uses.
				// uselocale affects the calling thread only, and the former locale is restored
				// right after formatting.
				locale_t l_previous = uselocale( GetCLocale() );
				int l_formatted = vsnprintf( l_buffer.get(), p_size, p_format, l_args );
				uselocale( l_previous );
				va_end( l_args );

				// vsnprintf returns the length the full text would have: with p_size 8 and a
				// 12-byte text it returns 12, and 7 bytes are written. A negative value is an
				// error and writes nothing.
				if ( l_formatted > 0 )
				{
					// A text too long for the buffer is cut at its size - 1 bytes.
					size_t l_length = std::min( size_t( l_formatted ), p_size - 1 );
					l_result = WriteEncoded( m_pFile, m_eEncoding, l_buffer.get(), l_length );
				}
			}

			return l_result;
		}

		size_t File::ReadLine( String & p_out, size_t p_max, String const & p_separators )
		{
			bool l_separator = false;
			return _readLine( p_out, p_max, p_separators, l_separator );
		}

		size_t File::ReadWord( String & p_out )
		{
			// Only a space ends a word, so tabs and line breaks stay inside it.
			return ReadLine( p_out, 1024, " " );
		}

		size_t File::CopyToString( String & p_out )
		{
			p_out.clear();
			size_t l_result = 0;
			String l_line;

			// Each pass consumes input or sets the end-of-file or error flag, so the loop ends.
			while ( IsOk() && IsReadable( m_iMode ) )
			{
				bool l_separator = false;
				// Adds up the counts of _readLine, which include separators, so the total can
				// differ from the size of p_out.
				l_result += _readLine( l_line, 1024, "\r\n", l_separator );
				p_out += l_line;

				// A chunk cut at the maximum is the start of a longer line: no line break there.
				if ( l_separator )
				{
					p_out += '\n';
				}
			}

			return l_result;
		}

		uint64_t File::GetLength()
		{
			uint64_t l_result = 0;

			if ( m_pFile )
			{
				// Buffered output counts; the position and the end-of-file flag stay as they are.
				if ( IsWritable( m_iMode ) )
				{
					// fstat sees only what has reached the system, not what still waits in the
					// stream's buffer.
					fflush( m_pFile );
				}

				struct stat l_stat;

				if ( fstat( fileno( m_pFile ), &l_stat ) == 0 && l_stat.st_size > 0 )
				{
					l_result = uint64_t( l_stat.st_size );
				}
			}

			return l_result;
		}

		// An offset too large for off_t is refused before the cast could change its value. A
		// successful seek also clears the end-of-file flag, so IsOk can become true again.
		bool File::Seek( uint64_t p_offset )
		{
			return m_pFile
				&& p_offset <= uint64_t( std::numeric_limits< off_t >::max() )
				&& fseeko( m_pFile, off_t( p_offset ), SEEK_SET ) == 0;
		}

		// A failing ftello also gives 0, which callers cannot tell from the start of the file.
		uint64_t File::Tell()
		{
			uint64_t l_result = 0;

			if ( m_pFile )
			{
				off_t l_position = ftello( m_pFile );

				if ( l_position > 0 )
				{
					l_result = uint64_t( l_position );
				}
			}

			return l_result;
		}

		Path File::GetFileName()const
		{
			size_t l_pos = m_strPath.rfind( '/' );
			// "/a/b.txt" gives "b.txt"; a path without a slash is returned whole.
			return l_pos == String::npos ? m_strPath : Path( m_strPath.substr( l_pos + 1 ) );
		}

		Path File::GetFilePath()const
		{
			return m_strPath.GetPath();
		}

		bool File::FileExists( char const * p_path )
		{
			struct stat l_stat;
			// True for whatever stat can reach, directories included.
			return p_path && stat( p_path, &l_stat ) == 0;
		}

		bool File::FileExists( String const & p_path )
		{
			return FileExists( p_path.c_str() );
		}

		// Common loop behind ReadLine and CopyToString. p_max limits characters, not bytes, and
		// p_separator tells whether a separator or something else ended the reading.
		size_t File::_readLine( String & p_out, size_t p_max, String const & p_separators, bool & p_separator )
		{
			p_out.clear();
			p_separator = false;
			size_t l_result = 0;

			if ( IsReadable( m_iMode ) && IsOk() )
			{
				std::vector< uint32_t > l_separators;

				if ( m_eEncoding != ePlain )
				{
					l_separators = DecodeSeparators( p_separators );
				}

				uint32_t l_code = 0;
				std::string l_utf8;
				bool l_stop = false;

				while ( l_result < p_max && !l_stop )
				{
					// Counted before the read, so the separator and the attempt that finds the end
					// are included: "ab" at the end of a file gives 3. A positive result therefore
					// does not prove that p_out holds text.
					++l_result;

					if ( !ReadCharacter( m_pFile, m_eEncoding, l_code, l_utf8 ) )
					{
						l_stop = true;
					}
					else if ( m_eEncoding == ePlain
						? p_separators.find( char( l_code ) ) != String::npos
						: std::find( l_separators.begin(), l_separators.end(), l_code ) != l_separators.end() )
					{
						// The separator is consumed but not appended, so the next call starts
						// behind it.
						p_separator = true;
						l_stop = true;
					}
					else
					{
						p_out += l_utf8;
					}
				}
			}

			return l_result;
		}
	}
}
