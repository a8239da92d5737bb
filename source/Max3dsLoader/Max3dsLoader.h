#pragma once

#include "ImporterCommon/ImportSession.h"

#include "Trivet3D/main/Importer.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Trivet3D
{
	class ModelReader;

	//! Reads a 3DS model: every named object with a triangle mesh becomes a submesh of one mesh named after
	//! the file, every material chunk a material with its colours and texture.
	/*!
	The file's z axis becomes the engine's y axis and its y axis the engine's negative z axis. Every chunk
	must lie within its parent; keyframe data and unknown chunks are read past.
	*/
	class Max3dsLoader : public Importer, public MemoryTraced< Max3dsLoader >
	{
	public:
		explicit Max3dsLoader( SceneManager * p_pManager );
		~Max3dsLoader()override;

	private:
		typedef std::function< void( uint16_t p_uiId ) > ChunkHandler;

		bool _import()override;
		//! Runs the handler on every child chunk of the current limit, each within its own limit.
		bool _forEachChunk( ModelReader & p_reader, ChunkHandler const & p_handler );
		void _readEditor( ModelReader & p_reader );
		void _readObject( ModelReader & p_reader );
		void _readMaterial( ModelReader & p_reader );
		//! The first colour sub-chunk of the chunk: bytes (0x0011, 0x0012) or floats (0x0010, 0x0013).
		void _readColour( ModelReader & p_reader, float * p_pColour, bool & p_bSet );

	private:
		ImportSession * m_pSession;
		size_t m_uiMesh;
	};
}
