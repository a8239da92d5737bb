#pragma once

#include "ImporterCommon/ImportSession.h"

#include "Trivet3D/main/Importer.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

#include <map>
#include <vector>

namespace Trivet3D
{
	class ModelReader;

	//! Reads an MD3 model: one submesh per surface, then the optional "<model>.skin" and "<model>.shader"
	//! files beside it, which give the surfaces their textures.
	/*!
	Every frame's vertices become points of the surface's submesh, the faces use the first frame's. Every
	count, offset and size is checked against the file before it is used.
	*/
	class Md3Loader : public Importer, public MemoryTraced< Md3Loader >
	{
	public:
		explicit Md3Loader( SceneManager * p_pManager );
		~Md3Loader()override;

	private:
		bool _import()override;
		bool _readSurfaces( ModelReader & p_reader, ImportSession & p_session, size_t p_uiMesh );
		bool _readSurface( ModelReader & p_reader, ImportSession & p_session, ImportSession::Mesh & p_mesh, uint64_t p_uiStart, uint64_t & p_uiSize );
		//! The staged material of that name, added when there is none, lit half by itself, with the texture
		//! p_strTexture found from p_strFolder (a warning when it is not found).
		size_t _stageMaterial( ImportSession & p_session, Trivet::String const & p_strName, Trivet::String const & p_strTexture, Trivet::String const & p_strFolder );
		void _loadSkin( ImportSession & p_session, ImportSession::Mesh & p_mesh, Trivet::String const & p_strPath );
		void _loadShader( ImportSession & p_session, ImportSession::Mesh & p_mesh, Trivet::String const & p_strPath );
		//! The lines of a companion file, without their line ends; false when it does not exist.
		bool _readLines( ImportSession & p_session, Trivet::String const & p_strPath, std::vector< Trivet::String > & p_arrayLines );

	private:
		//! Surface name to its submesh's index in the staged mesh; the first surface of a name stays.
		std::map< Trivet::String, size_t > m_mapSurfaces;
	};
}
