#pragma once

#include "LoopRefiner/LoopVertex.h"

#include "trivetutils/MemoryTraced.h"

#include <memory>

namespace Trivet3D
{
	class Face;
	class LoopSubdivider;

	//! An edge between two Loop vertices, with the (at most two) faces recorded on it and its midpoint once
	//! it is divided.
	class LoopEdge : public MemoryTraced< LoopEdge >
	{
	public:
		typedef std::shared_ptr< Face > FacePtr;

	public:
		//! Face 2 and the midpoint empty, neither divided nor to delete.
		LoopEdge( LoopVertexPtr const & p_pVertex1, LoopVertexPtr const & p_pVertex2, FacePtr const & p_pFace1, bool p_bToDivide );

		LoopVertexPtr const & GetVertex1()const { return m_pVertex1; }
		LoopVertexPtr const & GetVertex2()const { return m_pVertex2; }
		FacePtr const & GetFace1()const { return m_pFace1; }
		FacePtr const & GetFace2()const { return m_pFace2; }
		//! Fills face 1 when it is empty, else face 2 when it is empty, else nothing.
		void AddFace( FacePtr const & p_pFace );

		//! The midpoint, made by the first call as (P1 + P2) * p_fValue and added to the divider; empty when
		//! the edge is not to be divided.
		LoopVertexPtr Divide( LoopSubdivider * p_pDivider, float p_fValue );
		bool IsDivided()const { return m_bDivided; }
		//! To divide again: not divided, the midpoint released.
		void SetToDivide();
		void SetToDelete() { m_bToDelete = true; }

	private:
		LoopVertexPtr m_pVertex1;
		LoopVertexPtr m_pVertex2;
		FacePtr m_pFace1;
		FacePtr m_pFace2;
		LoopVertexPtr m_pMidPoint;
		bool m_bDivided;
		bool m_bToDivide;
		bool m_bToDelete;
	};

	typedef std::shared_ptr< LoopEdge > LoopEdgePtr;
}
