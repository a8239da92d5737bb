#pragma once

#include "Trivet3D/main/Importer.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

namespace Trivet3D
{
	class ImportSession;
	class ModelReader;

	//! Reads an MD2 model: the first animation frame becomes one submesh with one material named after the model.
	/*!
	The file's z axis becomes the engine's y axis and its y axis the engine's negative z axis. The texture
	given at construction, when not empty, is looked up as written, then in the model's folder.
	*/
	class Md2Loader : public Importer, public MemoryTraced< Md2Loader >
	{
	public:
		Md2Loader( SceneManager * p_pManager, Trivet::String const & p_strTexture );
		~Md2Loader()override;

	private:
		bool _import()override;
		bool _readModel( ModelReader & p_reader, ImportSession & p_session, Trivet::String const & p_strName );

	private:
		Trivet::String m_strTexture;
	};
}
