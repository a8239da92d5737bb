#include "support/TempFolder.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"

#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Trivet::String;
using Trivet::Utils::File;

// Strings are a 32-bit byte length and the bytes: the reader gives back every byte the writer wrote, NUL
// bytes included, and the field after the string is read where the writer put it.
TEST( BinaryReader, StringsAreReadToTheirStoredLength )
{
	TrivetTest::TempFolder l_folder;
	std::vector< std::string > const l_texts = { std::string( "a\0b", 3 ), std::string( 1, '\0' ), std::string( "\0\0tail", 6 ), "", "plain", "\xC3\xA9t\xC3\xA9" };
	std::string const l_strPath = l_folder.File( "strings.bin" );
	{
		File l_file( Trivet::Utils::Path( l_strPath ), File::eWrite | File::eBinary );
		Trivet3D::BinaryWriter l_writer( l_file );

		for ( std::string const & l_strText : l_texts )
		{
			ASSERT_TRUE( l_writer.Write( String( l_strText ) ) );
			ASSERT_TRUE( l_writer.Write( uint32_t( 0xA5A5A5A5u ) ) );
		}

		ASSERT_TRUE( l_writer.Flush() );
	}

	File l_file( Trivet::Utils::Path( l_strPath ), File::eRead | File::eBinary );
	Trivet3D::BinaryReader l_reader( l_file );

	for ( std::string const & l_strText : l_texts )
	{
		SCOPED_TRACE( testing::PrintToString( l_strText ) );
		String l_strRead( "stale" );
		uint32_t l_uiMark = 0;
		ASSERT_TRUE( l_reader.Read( l_strRead, "text" ) );
		EXPECT_EQ( static_cast< std::string const & >( l_strRead ), l_strText );
		EXPECT_EQ( l_strRead.size(), l_strText.size() );
		ASSERT_TRUE( l_reader.Read( l_uiMark, "mark" ) );
		EXPECT_EQ( l_uiMark, 0xA5A5A5A5u );
	}

	EXPECT_EQ( l_reader.GetRemaining(), 0u );
	EXPECT_TRUE( l_reader.IsOk() );
}
