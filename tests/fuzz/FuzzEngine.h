#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Trivet3D
{
	class Root;
	class SceneManager;
}

namespace TrivetFuzz
{
	//! What every fuzz target needs: a root with the recording back-end (loaded from the program's own
	//! folder) and its render system, made once per process.
	class FuzzEngine
	{
	public:
		static FuzzEngine & Get();

		Trivet3D::Root & GetRoot() { return *m_pRoot; }
		//! The folder of the running program.
		std::string const & GetFolder()const { return m_strFolder; }

	private:
		FuzzEngine();

	private:
		std::string m_strFolder;
		std::unique_ptr< Trivet3D::Root > m_pRoot;
	};

	//! Writes the bytes into this process's scratch file with that extension and gives its path.
	std::string WriteInput( uint8_t const * p_pData, std::size_t p_uiSize, std::string const & p_strExtension );

	//! A scene manager with its "MainScene", for one input.
	std::unique_ptr< Trivet3D::SceneManager > NewSceneManager();
}
