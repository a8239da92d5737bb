#pragma once

#include <filesystem>
#include <string>

namespace TrivetTest
{
	//! A fresh folder under the system's temporary folder, removed with its content on destruction.
	class TempFolder
	{
	public:
		TempFolder();
		~TempFolder();
		TempFolder( TempFolder const & ) = delete;
		TempFolder & operator=( TempFolder const & ) = delete;

		std::filesystem::path const & Path()const { return m_path; }
		//! The full path of a file inside the folder, as text.
		std::string File( std::string const & p_name )const;
		//! Writes the bytes to a file of the folder and returns its full path.
		std::string Write( std::string const & p_name, std::string const & p_bytes )const;
		//! The whole content of a file, as bytes.
		static std::string ReadAll( std::string const & p_path );

	private:
		std::filesystem::path m_path;
	};

	//! The folder every library, plug-in and test program is built into.
	std::string BinaryFolder();
	//! The source tree's root folder.
	std::string SourceFolder();
}
