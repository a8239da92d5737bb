#pragma once

#include "trivetutils/Path.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace Trivet
{
	namespace Utils
	{
		//! A buffered file stream opened with mode flags and a text encoding.
		/*!
		Binary fields are raw little-endian values; a String is a uint32_t byte length then its bytes.
		A file that cannot be opened makes the constructor throw Exception.
		Text is UTF-8 in memory; ReadLine, WriteText and Print convert from and to the file's encoding:
		ePlain and eUtf8 bytes as they are, eAnsi Windows-1252, eUtf16Le UTF-16 little-endian.
		Malformed encoded input reads as U+FFFD; characters Windows-1252 lacks are written as '?'.
		*/
		class File
		{
		public:
			typedef enum
			{
				eRead = 0x0001,
				eWrite = 0x0010,
				eAppend = 0x0100,
				eBinary = 0x1000,
			} eOPEN_MODE;

			typedef enum
			{
				ePlain = 1,
				eAnsi = 2,
				eUtf8 = 3,
				eUtf16Le = 4,
			} eENCODING_MODE;

		public:
			File( Path const & p_path, int p_iMode, eENCODING_MODE p_eEncoding = ePlain );
			virtual ~File();
			File( File const & ) = delete;
			File & operator=( File const & ) = delete;

			//! The stream is open, has no error and is not at its end.
			bool IsOk()const;

			//! Raw bytes; each returns the number of bytes written or read.
			size_t Write( void const * p_data, size_t p_size );
			size_t Read( void * p_data, size_t p_size );

			//! A value of fixed width, as it lies in memory; true when all its bytes went through.
			template< typename T > bool Write( T const & p_value )
			{
				static_assert( std::is_trivially_copyable_v< T > && !std::is_pointer_v< T >, "only plain values are written as raw bytes" );
				return Write( &p_value, sizeof( T ) ) == sizeof( T );
			}
			template< typename T > bool Read( T & p_value )
			{
				static_assert( std::is_trivially_copyable_v< T > && !std::is_pointer_v< T >, "only plain values are read as raw bytes" );
				return Read( &p_value, sizeof( T ) ) == sizeof( T );
			}
			//! p_count values; returns the number of whole values written or read.
			template< typename T > size_t WriteArray( T const * p_values, size_t p_count )
			{
				static_assert( std::is_trivially_copyable_v< T > && !std::is_pointer_v< T >, "only plain values are written as raw bytes" );
				return Write( p_values, p_count * sizeof( T ) ) / sizeof( T );
			}
			template< typename T > size_t ReadArray( T * p_values, size_t p_count )
			{
				static_assert( std::is_trivially_copyable_v< T > && !std::is_pointer_v< T >, "only plain values are read as raw bytes" );
				return Read( p_values, p_count * sizeof( T ) ) / sizeof( T );
			}

			//! A uint32_t byte length, then the bytes; a text longer than 4 GiB fails.
			bool Write( String const & p_text );
			bool Write( Path const & p_text ) { return Write( static_cast< String const & >( p_text ) ); }
			//! Refuses (false, empty text, nothing more read) a length beyond what remains in the file.
			bool Read( String & p_text );
			bool Read( Path & p_text );

			//! The narrow characters alone; 0 unless the file is writable and IsOk.
			size_t WriteText( String const & p_text );
			//! Formats like printf, in the "C" locale, into a buffer of p_size bytes; returns the bytes written.
			size_t Print( size_t p_size, char const * p_format, ... ) __attribute__( ( format( printf, 3, 4 ) ) );

			//! Reads up to a separator (consumed, not stored); returns the characters consumed, the stopping one included.
			size_t ReadLine( String & p_out, size_t p_max, String const & p_separators = "\n" );
			size_t ReadWord( String & p_out );
			//! The rest of the file; "\n" stands for each "\r" or "\n", and chunks cut at 1024 characters are joined.
			size_t CopyToString( String & p_out );

			//! The length in bytes, buffered output included; the position and end-of-file state do not change.
			uint64_t GetLength();
			bool Seek( uint64_t p_offset );
			uint64_t Tell();

			Path GetFileName()const;
			Path GetFilePath()const;
			Path const & GetPath()const { return m_strPath; }
			int GetMode()const { return m_iMode; }
			eENCODING_MODE GetEncoding()const { return m_eEncoding; }

			static bool FileExists( char const * p_path );
			static bool FileExists( String const & p_path );

		private:
			size_t _readLine( String & p_out, size_t p_max, String const & p_separators, bool & p_separator );

		private:
			int m_iMode;
			eENCODING_MODE m_eEncoding;
			Path m_strPath;
			FILE * m_pFile;
		};
	}
}
