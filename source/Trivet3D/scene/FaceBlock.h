#pragma once

#include "Trivet3D/scene/IdPoint.h"

#include <cstdint>
#include <memory>

namespace Trivet3D
{
	class Face;

	//! Faces built in place in one block, and their corners' values in one contiguous store beside it, in
	//! the layout of a vertex buffer (face after face, corner after corner).
	/*!
	Faces handed out share the block (aliasing pointers) and it goes with the last of them. Once every
	corner views a vertex buffer slot and has forgotten its place in the store (BufferElement::ForgetHome),
	the store may be freed: the corners then get blocks of their own when they are unlinked.
	*/
	class FaceBlock
	{
	public:
		explicit FaceBlock( uint32_t p_uiCapacity );
		FaceBlock( FaceBlock const & ) = delete;
		FaceBlock & operator=( FaceBlock const & ) = delete;
		~FaceBlock();

		uint32_t GetCapacity()const { return m_uiCapacity; }
		uint32_t GetCount()const { return m_uiCount; }
		bool IsFull()const { return m_uiCount == m_uiCapacity; }
		//! Bytes of the store still held.
		size_t GetStoreBytes()const;
		//! The first face's place: blocks sort by it.
		Face const * GetFirst()const { return m_pFaces; }
		//! Whether the face lies in this block.
		bool Holds( Face const * p_pFace )const;

		//! A face on the three points, its corners in the store; callers add at most the capacity. The
		//! counts of live faces and vertices take it at the next CountFaces.
		Face & Add( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c );
		//! Adds the faces made since the last call to Face::FacesCount and their vertices to Vertex::Count.
		void CountFaces();
		//! Frees the store; the caller has made every corner of the block forget its place there.
		void FreeStore() { m_pStore.reset(); }

	private:
		struct FreeBlock
		{
			void operator()( void * p_pBlock )const;
		};

		Face * m_pFaces;
		std::unique_ptr< float, FreeBlock > m_pStore;
		uint32_t m_uiCapacity;
		uint32_t m_uiCount;
		//! Faces in the counts.
		uint32_t m_uiCounted;
	};
}
